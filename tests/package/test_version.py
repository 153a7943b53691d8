"""The version of a build from a checkout grows with each commit, in
Debian's order, so that a rebuilt package installs over the one before; a
release tag gives the plain release. Run on a throwaway repository."""
import subprocess

import pytest
from conftest import package_version, run_tool


def git(repo, *args):
    return run_tool("git", "-C", str(repo), "-c", "user.name=t", "-c", "user.email=t@localhost", *args).stdout.strip()


def newer(a, b):
    return subprocess.run(["dpkg", "--compare-versions", a, "gt", b]).returncode == 0


@pytest.fixture
def repo(tmp_path):
    git(tmp_path, "init", "-q")
    return tmp_path


def commit(repo):
    git(repo, "commit", "-q", "--allow-empty", "-m", "step")
    return package_version(repo, "1.2.0")


def test_each_commit_sorts_after_the_one_before_and_the_tag_is_the_release(repo):
    before_tag = [commit(repo), commit(repo)]
    assert before_tag[0] == f"1.2.0~git1.g{git(repo, 'rev-parse', '--short=12', 'HEAD~1')}"
    git(repo, "tag", "v1.2.0")
    tagged = package_version(repo, "1.2.0")
    after_tag = [commit(repo), commit(repo)]
    assert tagged == "1.2.0"
    assert after_tag[0].startswith("1.2.0+git1.g")
    ordered = [*before_tag, tagged, *after_tag]
    for earlier, later in zip(ordered, ordered[1:]):
        assert newer(later, earlier), (earlier, later)
    # The next release's builds come after all of this release's.
    assert newer(package_version(repo, "1.3.0"), after_tag[-1])


def test_a_tag_the_checkout_does_not_descend_from_does_not_count(repo):
    commit(repo)
    git(repo, "checkout", "-q", "-b", "side")
    commit(repo)
    git(repo, "tag", "v1.2.0")
    git(repo, "checkout", "-q", "-")
    assert package_version(repo, "1.2.0").startswith("1.2.0~git1.")


def test_outside_a_checkout_the_release_stands_alone(tmp_path):
    assert package_version(tmp_path, "1.2.0") == "1.2.0"
