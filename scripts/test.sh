#!/usr/bin/env bash
# Installs the prerequisites, builds every preset and runs every test: the
# portable core natively under ASan/UBSan (with short fuzz runs), the Windows
# build under Wine64 on a virtual display, then the shipped 32-bit launcher
# and the i686 tests under 32-bit Wine (scripts/test-pe32.sh). The last lines
# name each phase's time and every binary that passed only on a second try.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$repo_root"

QOR_RUN_START=$SECONDS
export QOR_PHASES_FILE="$repo_root/build/test-phases.txt"
mkdir -p build
: >"$QOR_PHASES_FILE"
rm -f "$QOR_PHASES_FILE.retried"
at_exit print_run_summary

# On a machine with room for it, the 32-bit part runs beside the 64-bit one:
# each has its own wineserver and display, and neither waits for the other.
# On a small machine they take turns, so that neither is starved.
beside=0
[ "$(nproc)" -ge 8 ] && [ "${QOR_SERIAL:-0}" != 1 ] && beside=1

timed "install" install_prerequisites

# A run that ends early ends the 32-bit part beside it too: its process
# group, then the wineservers and displays it may have left up.
stop_pe32_beside() {
  local pid
  for pid in "$pe32_setup_pid" "$pe32_pid"; do
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && kill -- "-$pid" 2>/dev/null
  done
  local home=${W32_HOME:-/tmp/w32} h
  for h in "$home" "$home-dpi144"; do
    WINEPREFIX="$h/prefix" wineserver -k 2>/dev/null
    [ -f "$h/xvfb.pid" ] && kill "$(cat "$h/xvfb.pid")" 2>/dev/null && rm -f "$h/xvfb.pid"
  done
  return 0
}

pe32_setup_pid=""
pe32_pid=""
if [ "$beside" = 1 ]; then
  # The 32-bit Wine's set-up (a download, a prefix made under emulation)
  # needs no build of ours.
  log "Setting up the 32-bit Wine beside the builds (build/pe32-setup.log)"
  mkdir -p build/pe32
  setsid bash scripts/test-pe32.sh setup >build/pe32-setup.log 2>&1 &
  pe32_setup_pid=$!
  at_exit stop_pe32_beside
fi

timed "build native-asan" build_preset native-asan
timed "build wine-tests" build_preset wine-tests -DQOR_FFMPEG_EXE="$(fetch_ffmpeg)"
timed "build release" build_preset release
timed "build wine32-tests" build_preset wine32-tests

log "Native tests (ASan, UBSan)"
timed "native tests" ctest --preset native-asan

# Each target for QOR_FUZZ_SECONDS, as many at once as there are cores to
# spare; a target that finds a fault fails the run with its own output.
run_fuzzers() {
  local jobs=$(( $(nproc) > 2 ? $(nproc) - 1 : 1 ))
  local fuzzer
  for fuzzer in build/native-asan/tests/fuzz/*_fuzz; do printf '%s\n' "$fuzzer"; done |
    xargs -P "$jobs" -I{} bash -c '
      f={}; name=$(basename "$f"); corpus="build/native-asan/fuzz-corpus/$name"; out=$(mktemp)
      mkdir -p "$corpus"
      if "$f" -max_total_time="$1" -print_final_stats=0 "$corpus" >"$out" 2>&1; then
        echo "$name: $(tail -n 1 "$out")"; rm -f "$out"
      else
        echo "$name FAILED:"; cat "$out"; rm -f "$out"; exit 1
      fi' _ "$QOR_FUZZ_SECONDS"
}
log "Fuzzing for ${QOR_FUZZ_SECONDS:=15} seconds per target"
timed "fuzzing" run_fuzzers

release_exe="$repo_root/build/release/src/launch-qor-decomp.exe"
file "$release_exe" | grep -q 'PE32 executable' || { echo "release build is not PE32"; exit 1; }

if [ "$beside" = 1 ]; then
  set +e
  wait "$pe32_setup_pid"
  setup_rc=$?
  set -e
  cat build/pe32-setup.log
  [ "$setup_rc" = 0 ] || { echo "The 32-bit Wine could not be set up (exit $setup_rc)"; exit 1; }
  log "The 32-bit part runs beside the 64-bit tests (its output follows them; build/pe32-run.log)"
  setsid bash scripts/test-pe32.sh >build/pe32-run.log 2>&1 &
  pe32_pid=$!
fi

start_wine_session
log "The shipped 32-bit program's manifest, icon and version block"
timed "shipped program's resources" env QOR_LAUNCHER_EXE="$release_exe" \
  cmake/wine-run.sh build/wine-tests/tests/ui/ui_program_resources_tests.exe

log "Windows tests under Wine"
timed "Wine tests" ctest_under_wine wine-tests

stop_wine_session
if [ "$beside" = 1 ]; then
  set +e
  wait "$pe32_pid"
  pe32_rc=$?
  set -e
  log "The 32-bit part"
  cat build/pe32-run.log
  [ "$pe32_rc" = 0 ] || { echo "The 32-bit part failed (exit $pe32_rc)"; exit 1; }
else
  bash scripts/test-pe32.sh
fi

log "All tests passed"
