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

# CPack's maintainer scripts only run ldconfig, for the modules in /usr/lib/eprsuite, which no
# program finds through the linker's cache (eprsim loads them by their path). Without them the
# package has no maintainer scripts and no conffiles, so removing it leaves nothing behind (no
# "config-files" state).
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -R "$package" "$unpacked/root"
rm -f "$unpacked/root/DEBIAN/postinst" "$unpacked/root/DEBIAN/postrm"
leftover=$(cd "$unpacked/root/DEBIAN" && ls | grep -vx -e control -e md5sums || true)
if [ -n "$leftover" ]; then
  echo "package: the control archive holds more than control and md5sums: $leftover" >&2
  exit 1
fi
dpkg-deb --root-owner-group -b "$unpacked/root" "$package" > /dev/null

# Errors and warnings fail the check (lintian run as root says so on its error stream).
lintian --fail-on error,warning "$package" || {
  echo "package: lintian finds errors or warnings in $package" >&2
  exit 1
}
echo "package: $package"
