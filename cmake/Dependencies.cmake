# Header-only libraries from Debian. The Windows cross build finds them
# through the host's package files as well (they carry no compiled code).
find_package(CLI11 CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
