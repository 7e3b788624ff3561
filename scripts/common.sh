# Shared by run.sh and test.sh: installing what is missing and configuring a build.
# shellcheck shell=bash

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=$(nproc 2>/dev/null || echo 2)
# ccache hashes paths relative to the checkout, so a second clone of the tree (a CI run
# beside a working copy) compiles from the same cache.
export CCACHE_BASEDIR=$ROOT CCACHE_NOHASHDIR=1

# Packages the build needs (Debian 12 names). xdg-utils: the registration program hands
# web pages and mail to the desktop through xdg-open and xdg-email.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config ccache libsdl2-dev libx11-dev libpng-dev libfreetype-dev
                fonts-dejavu-core libcairo2-dev libcups2-dev qt6-base-dev espeak-ng fluidsynth fluid-soundfont-gm
                libcurl4-openssl-dev libfontconfig-dev xdg-utils
                libavformat-dev libavcodec-dev libswscale-dev libswresample-dev)
# What the tests need on top.
# xfonts-base: SDL's own message box needs an X font to open under Xvfb.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xauth xdotool sox
               imagemagick poppler-utils xfonts-base
               python3-pyftpdlib)

# Installs whichever of the named packages are missing, with apt-get.
ensure_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null; then
            sudo=(sudo)
        else
            echo "error: missing packages (${missing[*]}) and not root; install them and run again" >&2
            exit 1
        fi
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure <build dir> [cmake options...]: configures once; later builds let CMake
# re-run itself when its inputs change.
configure() {
    local dir=$1
    shift
    if [ ! -f "$ROOT/$dir/build.ninja" ]; then
        cmake -S "$ROOT" -B "$ROOT/$dir" -G Ninja "$@"
    fi
}

# Whether clang can build a libFuzzer program here.
fuzzer_available() {
    command -v clang++ >/dev/null 2>&1 || return 1
    local probe ok=0
    probe=$(mktemp -d)
    printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/p.cpp"
    clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1 || ok=1
    rm -rf "$probe"
    return $ok
}

# run_fuzzers <build dir>: runs every fuzz_* program of the build for FUZZ_SECONDS
# (default 5) from its seeds in fuzz/corpus/<name>/, on a scratch copy of them.
run_fuzzers() {
    local dir=$ROOT/$1 target name corpus
    for target in "$dir"/bin/fuzz_*; do
        [ -x "$target" ] || continue
        name=$(basename "$target")
        corpus=$(mktemp -d)
        mkdir "$corpus.tmp"
        if [ -d "$ROOT/fuzz/corpus/${name#fuzz_}" ]; then
            cp -r "$ROOT/fuzz/corpus/${name#fuzz_}/." "$corpus/"
        fi
        echo "Fuzzing $name for ${FUZZ_SECONDS:-5} s"
        # Readers that open files by name write their scratch files into TMPDIR.
        if ! TMPDIR=$corpus.tmp "$target" -max_total_time="${FUZZ_SECONDS:-5}" -timeout=10 -rss_limit_mb=2048 \
            -artifact_prefix="$dir/" "$corpus" >"$dir/$name.log" 2>&1; then
            tail -n 40 "$dir/$name.log"
            rm -rf "$corpus" "$corpus.tmp"
            echo "$name found a failure; its input is in $dir/" >&2
            return 1
        fi
        rm -rf "$corpus" "$corpus.tmp"
    done
}
