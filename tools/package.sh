#!/usr/bin/env bash
# Builds the Debian package from a release build directory (default build/release-check), lists
# what it holds and checks that the programs, their manual pages, the manual, the completion
# scripts and the libraries it depends on are all there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build/release-check}"

rm -f "$build"/kestra_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/kestra_*.deb)
deb="${debs[0]}"
[ -f "$deb" ] || { echo "package.sh: cpack made no .deb in $build" >&2; exit 1; }

echo "$(basename "$deb"):"
contents="$(dpkg-deb -c "$deb")"
echo "$contents"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"

missing=0
for path in \
  ./usr/bin/kestra ./usr/bin/kesmend \
  ./usr/share/man/man1/kestra.1 ./usr/share/man/man1/kesmend.1 \
  ./usr/share/kestra/kestra.doc \
  ./usr/share/bash-completion/completions/kestra \
  ./usr/share/zsh/vendor-completions/_kestra \
  ./usr/share/fish/vendor_completions.d/kestra.fish; do
  if ! grep -qE " ${path//./\\.}\$" <<<"$contents"; then
    echo "package.sh: $path is not in the package" >&2
    missing=1
  fi
done
for library in libofx libncursesw libpng; do
  if ! grep -q "$library" <<<"$depends"; then
    echo "package.sh: the package does not depend on $library" >&2
    missing=1
  fi
done
exit "$missing"
