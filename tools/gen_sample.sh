#!/usr/bin/env bash
# Regenerates the sample game's binary files in sample/data (fonts, pictures, particle
# systems, sounds, music and the intro movie) from tools/gen_sample.cpp; fonts from DejaVu.
# Needs libfreetype-dev, libpng-dev, libtheora-dev, libvorbis-dev, libogg-dev and
# fonts-dejavu-core. The scripts, the resource script and the text table are not touched.
set -euo pipefail
cd "$(dirname "$0")/.."
fonts=${1:-/usr/share/fonts/truetype/dejavu}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
c++ -std=c++17 -O2 -Wall -o "$tmp/gen_sample" tools/gen_sample.cpp \
  $(pkg-config --cflags --libs freetype2 libpng theoraenc vorbisenc vorbis ogg)
data=sample/data
rm -rf "$data/FontUnicode" "$data/Pictures" "$data/ParticleSystem" "$data/Sounds" "$data/Music" "$data/Movies"
mkdir -p "$data/FontUnicode" "$data/ParticleSystem" "$data/Sounds" "$data/Music" "$data/Movies"
for d in UI Panel Level1 Level2 Backgrounds; do mkdir -p "$data/Pictures/$d"; done
"$tmp/gen_sample" "$fonts" "$data"
