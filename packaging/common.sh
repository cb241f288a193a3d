# Sourced by each script of packaging/: the repository as the working folder, dist/ as $dist,
# say and die, and make_stage, which gives $stage: a folder of the script's own, gone when it ends.
cd "$(dirname "${BASH_SOURCE[0]}")/.."
dist=$PWD/dist
say() { echo "release: $*" >&2; }
die() { say "$*"; exit 1; }
make_stage() {
  stage=$(mktemp -d "${TMPDIR:-/tmp}/zorvex-release.XXXXXX")
  trap 'rm -rf "$stage"' EXIT
}
