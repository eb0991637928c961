#!/usr/bin/env bash
# Builds the Debian package from a build tree and checks it with lintian:
# scripts/package.sh [BUILD_DIR]  ->  BUILD_DIR/eprsuite_VERSION_ARCH.deb
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
scripts/setup.sh
scripts/build.sh "$dir"
(cd "$dir" && cpack -G DEB > cpack.log) || { cat "$dir/cpack.log"; exit 1; }
package=$(ls "$dir"/eprsuite_*.deb)
# Errors fail the check; warnings are shown (lintian run as root says so on its error stream).
lintian --fail-on error "$package" || {
  echo "package: lintian finds errors in $package" >&2
  exit 1
}
echo "package: $package"
