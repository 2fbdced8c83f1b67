#!/usr/bin/env bash
# Builds the shipped 32-bit launcher, lays out the release folder (the
# launcher, the sample settings, the template game and gamepad
# configurations, and the player's README) and packs it into
# build/qor-launcher-<version>.zip with its SHA-256 sum beside it.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$repo_root"

install_prerequisites
build_preset release

exe=build/release/src/launch-qor-decomp.exe
file "$exe" | grep -q 'PE32 executable' || { echo "$exe is not a 32-bit Windows program"; exit 1; }

out="$repo_root/build/qor-launcher"
log "Laying out the release in $out"
rm -rf "$out"
mkdir -p "$out"
cp "$exe" "$out/"
# Players need no symbols; the program is a third of the size without them.
i686-w64-mingw32-strip "$out/launch-qor-decomp.exe"
cp tools/demo/launch-qor-decomp.ini tools/demo/qor.cfg tools/demo/qor.gptk2.ini "$out/"
# Windows line ends, so Notepad on any version shows the README as written.
sed 's/$/\r/' tools/demo/README-player.txt > "$out/README.txt"

# The download: the folder in one zip named for the project version, and the
# zip's SHA-256 sum in the format sha256sum -c reads.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/release/CMakeCache.txt)
[ -n "$version" ] || { echo "no project version in build/release/CMakeCache.txt"; exit 1; }
zip_name="qor-launcher-$version.zip"
log "Packing $zip_name"
rm -f "build/$zip_name" "build/$zip_name.sha256"
(cd build && zip -q -X -r "$zip_name" qor-launcher && sha256sum "$zip_name" > "$zip_name.sha256")

ls -l "$out"
echo
echo "Release folder: $out"
echo "Release zip:    $repo_root/build/$zip_name"
echo "SHA-256:        $(cat "build/$zip_name.sha256")"
