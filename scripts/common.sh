# Shared by scripts/run and scripts/test: package set-up and the build.
# Sourced, not run.

QG_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

qg_sudo() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the packages of scripts/packages.txt that are missing; quick when
# none is.
qg_install_packages() {
    local wanted missing=()
    wanted=$(grep -v '^#' "$QG_ROOT/scripts/packages.txt" | grep -v '^$')
    for p in $wanted; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        qg_sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive qg_sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# qg_build DIR [cmake options...]: configures DIR (again, so that new folders
# are seen; quick when nothing changed), then builds it.
qg_build() {
    local dir=$1; shift
    mkdir -p "$dir"
    # Rebuilds of several checkouts share their objects when ccache is there.
    if command -v ccache >/dev/null; then set -- "$@" -DCMAKE_CXX_COMPILER_LAUNCHER=ccache; fi
    cmake -S "$QG_ROOT" -B "$dir" -G Ninja "$@" >"$dir/configure.log" 2>&1 ||
        { cat "$dir/configure.log"; return 1; }
    cmake --build "$dir" --parallel "$(nproc)"
}
