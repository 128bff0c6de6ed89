#!/usr/bin/env bash
# Regenerates Tessel/Core/SystemFontData.cpp (the built-in "SystemFont" sheet and its
# description) from DejaVu Sans Mono. Needs libfreetype-dev, libpng-dev, fonts-dejavu-core.
set -euo pipefail
cd "$(dirname "$0")/.."
font=${1:-/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf}
out=Tessel/Core/SystemFontData.cpp
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
c++ -std=c++17 -O2 -Wall -o "$tmp/gen_systemfont" tools/gen_systemfont.cpp $(pkg-config --cflags --libs freetype2 libpng)
"$tmp/gen_systemfont" "$font" "$tmp/SystemFontData.cpp"
mv "$tmp/SystemFontData.cpp" "$out"
