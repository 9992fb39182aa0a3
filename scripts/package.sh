#!/usr/bin/env bash
# Builds the Debian package: scripts/package.sh  ->  build-deb/sonavue_<version>_<arch>.deb
# A release build for /usr, without tests, its dependencies read from the binaries.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
rm -rf build-deb  # a package is built from nothing
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF \
  -DSONAVUE_WERROR=ON >/dev/null
cmake --build build-deb
(cd build-deb && cpack -G DEB)
