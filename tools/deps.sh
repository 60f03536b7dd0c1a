#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail

packages=(
  g++ cmake make pkg-config   # compiler and build
  libgtest-dev libgmock-dev   # tests
  libbenchmark-dev            # benchmarks
  clang-format                # the format check
  clang-tidy                  # the checks of .clang-tidy (tools/tidy.sh)
  libncurses-dev              # the terminal screen (ncursesw)
  libcli11-dev                # the batch commands' command line (CLI11)
  libpng-dev                  # charts saved as PNG pictures
  tmux                        # end-to-end runs of the programs in a terminal
  clang libclang-rt-14-dev    # the fuzz targets (clang's libFuzzer and sanitizer runtimes)
  libofx-dev                  # OFX and QFX broker downloads (kestra import-ofx)
  nlohmann-json3-dev          # JSON exports and reports
  ledger beancount            # the plain-text ledgers that check kestra's exports
  chromium                    # renders the HTML report in its test
  zsh fish                    # run kestra's completion scripts in their tests
  dpkg-dev                    # the Debian package: cpack names its libraries by dpkg-shlibdeps
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
