#!/usr/bin/env bash
# Installs the prerequisites, builds every preset and runs every test: the
# portable core natively under ASan/UBSan (with short fuzz runs), the Windows
# build under Wine64 on a virtual display, then the shipped 32-bit launcher
# and the i686 tests under 32-bit Wine (scripts/test-pe32.sh).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$repo_root"

install_prerequisites
build_preset native-asan
build_preset wine-tests -DQOR_FFMPEG_EXE="$(fetch_ffmpeg)"
build_preset release
build_preset wine32-tests

log "Native tests (ASan, UBSan)"
ctest --preset native-asan

log "Fuzzing for ${QOR_FUZZ_SECONDS:=15} seconds per target"
for fuzzer in build/native-asan/tests/fuzz/*_fuzz; do
  corpus="build/native-asan/fuzz-corpus/$(basename "$fuzzer")"
  mkdir -p "$corpus"
  "$fuzzer" -max_total_time="$QOR_FUZZ_SECONDS" -print_final_stats=0 "$corpus" 2>&1 | tail -n 1
done

start_wine_session
release_exe="$repo_root/build/release/src/launch-qor-decomp.exe"
file "$release_exe" | grep -q 'PE32 executable' || { echo "release build is not PE32"; exit 1; }
log "The shipped 32-bit program's manifest, icon and version block"
QOR_LAUNCHER_EXE="$release_exe" cmake/wine-run.sh build/wine-tests/tests/ui/ui_program_resources_tests.exe

log "Windows tests under Wine"
ctest_under_wine wine-tests

stop_wine_session
bash scripts/test-pe32.sh

log "All tests passed"
