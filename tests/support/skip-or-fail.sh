# Sourced by the wrappers that start a private part of a desktop for a test (X server,
# session bus and keyring, sound server). A missing program skips the test on a
# developer's machine; in CI (CI set and not empty) every part is installed, so a missing
# one fails the test instead of hiding it as skipped.

skip_code=77

# skip_or_fail <reason>: exits with CTest's skip code, or fails in CI.
skip_or_fail() {
    if [ -n "${CI:-}" ]; then
        echo "FAIL: $1 (CI=$CI: scripts/install-deps.sh installs it, so the test must not skip)" >&2
        exit 1
    fi
    echo "SKIP: $1" >&2
    exit "$skip_code"
}

# need_programs <what needs them> <program>...: skip_or_fail for the first one not found.
need_programs() {
    what=$1
    shift
    for program in "$@"; do
        if ! command -v "$program" >/dev/null 2>&1; then
            skip_or_fail "$program is not installed; $what"
        fi
    done
}
