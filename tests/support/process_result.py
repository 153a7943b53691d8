"""What one run of a program left: its output bytes and exit status."""
from dataclasses import dataclass


@dataclass
class ProcessResult:
    stdout: bytes
    stderr: bytes
    status: int

    @property
    def out(self) -> str:
        return self.stdout.decode("utf-8")

    @property
    def err(self) -> str:
        return self.stderr.decode("utf-8")
