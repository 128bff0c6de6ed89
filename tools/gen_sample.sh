#!/usr/bin/env bash
# Regenerates the small sample game's pictures and fonts in sample/data from DejaVu Sans.
# Needs libfreetype-dev, libpng-dev, fonts-dejavu-core.
set -euo pipefail
cd "$(dirname "$0")/.."
fonts=${1:-/usr/share/fonts/truetype/dejavu}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p sample/data/FontUnicode sample/data/Pictures
c++ -std=c++17 -O2 -Wall -o "$tmp/gen_sample" tools/gen_sample.cpp $(pkg-config --cflags --libs freetype2 libpng)
"$tmp/gen_sample" "$fonts" sample/data
