#!/usr/bin/env bash
# Installs the Debian packages the build needs; does nothing when they are all present.
# tools/install-deps.sh --fuzz adds the fuzzing toolchain, --bench what the benchmarks compare
# against (OpenCV's image processing).
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config ccache python3
  qt6-base-dev libegl-dev libgl-dev libepoxy-dev libegl-mesa0 libgl1-mesa-dri glslang-tools
  libgtest-dev libbenchmark-dev
  fonts-dejavu-core fonts-liberation fonts-wine
  xvfb xauth libx11-dev libxtst-dev
  # Qt's CMake package looks for it on every configure and says so when it is missing.
  libxkbcommon-dev
)

# --bench: OpenCV's image processing for `make bench` only.
if [ "${1:-}" = "--bench" ]; then
  PACKAGES+=(libopencv-imgproc-dev)
fi

# --fuzz: clang and libFuzzer for `make fuzz` only; the ordinary build never needs them.
if [ "${1:-}" = "--fuzz" ]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "Missing packages (install them as root): ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
