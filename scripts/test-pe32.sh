#!/usr/bin/env bash
# The program players get, run as they get it: the release folder's 32-bit
# launcher and the i686 build of the Windows tests, under 32-bit Wine
# (Debian's wine32 under qemu-i386, from the kit in ../shared/pe32, whose
# prefix is a 32-bit Windows, not WOW64). scripts/test.sh runs it after the
# 64-bit tests; alone it builds what it needs first.
#
#   bash scripts/test-pe32.sh [shipped] [tests]     (default: both)
#   bash scripts/test-pe32.sh setup                 (the 32-bit Wine and its 144 DPI prefix only)
#
# Files: build/pe32/ (the launcher's folder, logs, a screenshot).
# Exit code 0 only when every step ran and passed: a 32-bit environment that
# cannot be set up fails the run, it is never skipped.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$repo_root"

pe32_kit=${QOR_PE32_KIT:-$repo_root/../shared/pe32}
work=$repo_root/build/pe32
tools32=$repo_root/build/wine32-tests/tools
folder=$work/shipped

# Test binaries that stay in the 64-bit run only, each with the reason it
# cannot pass here for the emulator's sake, not the launcher's.
excluded_tests=(
)

fail() { echo "Shipped 32-bit launcher: FAILED: $*"; exit 1; }

# The kit sets up the i386 root (a download), the binfmt entry, its display
# and the 32-bit prefix, each only once. A set-up that fails is tried once
# more from a fresh prefix; a second failure ends the run.
setup_pe32() {
  [ -f "$pe32_kit/run_pe32.sh" ] || fail "no 32-bit kit at $pe32_kit (set QOR_PE32_KIT)"
  local attempt out
  for attempt in 1 2; do
    out="$work/setup-$attempt.log"
    local t=$SECONDS
    if timeout 1800 bash "$pe32_kit/run_pe32.sh" --wine cmd.exe /c echo pe32-ready >"$out" 2>&1 &&
       grep -q pe32-ready "$out"; then
      echo "32-bit Wine ready in $((SECONDS - t)) s (attempt $attempt)"
      return 0
    fi
    echo "The 32-bit Windows environment could not be set up (attempt $attempt of 2); the end of $out:"
    tail -n 15 "$out" | sed 's/^/  /'
    stop_pe32
    rm -rf "${W32_HOME:-/tmp/w32}/prefix"
  done
  fail "the 32-bit Windows environment (../shared/pe32) could not be set up twice; nothing 32-bit was tested"
}

# The 144 DPI prefix, on its own display, is made now rather than by the
# first test that asks for it: cmake/wine32-run.sh copies the session's
# prefix with the session's wineserver stopped, and a failure here names
# itself instead of failing a test that cannot say why.
setup_pe32_dpi() {
  local out="$work/setup-dpi144.log"
  if QOR_WINE_DPI=144 timeout 600 bash cmake/wine32-run.sh cmd.exe /c echo pe32-ready >"$out" 2>&1 &&
     grep -q pe32-ready "$out"; then
    echo "32-bit Wine at 144 DPI ready"
    return 0
  fi
  tail -n 15 "$out" | sed 's/^/  /'
  fail "the 32-bit prefix at 144 DPI could not be set up"
}

# The prefix at 144 DPI (cmake/wine32-run.sh makes it) first: the session's
# stop also ends the display.
stop_pe32() {
  [ -f "$folder/launch-qor-decomp.exe" ] || return 0
  W32_HOME="${W32_HOME:-/tmp/w32}-dpi144" bash "$pe32_kit/run_pe32.sh" "$folder" stop >/dev/null 2>&1 || true
  bash "$pe32_kit/run_pe32.sh" "$folder" stop >/dev/null 2>&1 || true
}

wine32() { bash "$pe32_kit/run_pe32.sh" --wine "$@" 2> >(grep -v '^\[pe32 ' >&2); }
driver() { (cd "$folder" && wine32 "$tools32/qor-driver.exe" "$@"); }

# has FILE TEXT...: every text is in the file (UTF-8 or ANSI, CR LF or LF).
has() {
  local file=$1 text
  shift
  for text in "$@"; do
    tr -d '\r\0' <"$file" | grep -qF -- "$text" || { echo "  missing in $(basename "$file"): $text"; return 1; }
  done
}

lay_out_release() {
  log "The release folder, laid out by scripts/release.sh"
  bash scripts/release.sh >"$work/release.log" 2>&1 || { tail -n 20 "$work/release.log"; fail "scripts/release.sh failed"; }
  rm -rf "$folder"
  cp -a build/qor-launcher "$folder"
  # What a player adds: the game (the i686 stand-in, named for a 32-bit
  # machine's run_arch "x86") and its data (empty: nothing to copy).
  cp "$tools32/qord-stand-in.exe" "$folder/qord.x86.exe"
  mkdir -p "$folder/gamefiles/app"
  : >"$folder/gamefiles/app/gamedata.bin"
}

# Window, Save, Launch, the game's output in the view and in
# game-output.txt, close, exit code 0.
run_shipped() {
  log "The shipped 32-bit launcher under 32-bit Wine"
  local t=$SECONDS passed=()
  (cd "$folder" && exec bash "$pe32_kit/run_pe32.sh" --wine launch-qor-decomp.exe) >"$work/launcher.out" 2>&1 &
  local launcher=$!
  # Closes the launcher if a step below fails, so the run does not hang on it.
  trap 'kill $launcher 2>/dev/null; stop_pe32' EXIT

  driver save 300 || fail "Save: the window never became ready"
  has "$folder/log.txt" "Launcher started." "Saved launch-qor-decomp.ini." ||
    fail "the log after start-up and Save"
  # Save writes every row's value back and keeps the lines it does not own.
  has "$folder/launch-qor-decomp.ini" "; Settings of the Qor launcher." "QOR_MUSIC_VOLUME=80" "QOR_PLAYER_NAME=Avatar" \
    "QOR_TEXTURE_QUALITY=medium" ||
    fail "launch-qor-decomp.ini after Save"
  passed+=("window" "Save")

  driver launch 600 || fail "Launch: the run did not end"
  driver view >"$work/view.txt" || fail "could not read the log view"
  import -display "${W32_DISPLAY:-:77}" -window root "$work/launched.png" 2>/dev/null || true
  # The log says what the game was given; the game's own report (its folder,
  # the variables, the patched qor.cfg) is in the view and game-output.txt.
  # The machine as a 32-bit Windows reports it: both names are "x86".
  has "$folder/log.txt" "Run arch: x86" "Device arch: x86" "shipped\qord.x86.exe" "QOR_GAMEPAD_INI: " \
    "Game process finished; launcher ready." || fail "log.txt after Launch"
  local game=("Qor stand-in game starting" "gamefiles\app" "env: QOR_MUSIC_VOLUME=80" "env: QOR_PLAYER_NAME=Avatar"
              "env: QOR_TEXTURE_QUALITY=medium"
              "env: QOR_GAMEPAD_INI=" "cfg: VideoMode = " "stand-in game: a line on standard error"
              "Game exited (exit code 0).")
  has "$work/view.txt" "${game[@]}" || fail "the game's output in the log view"
  has "$folder/game-output.txt" "${game[@]}" || fail "game-output.txt"
  passed+=("Launch (the i686 stand-in qord.x86.exe; what it got in log.txt, its output in the view and game-output.txt)")

  driver close 120 || fail "the window did not close"
  local code=0
  wait "$launcher" || code=$?
  trap - EXIT
  [ "$code" = 0 ] || fail "the launcher's exit code was $code"
  passed+=("close" "exit code 0")
  local summary
  summary=$(printf '%s, ' "${passed[@]}")
  echo "Shipped 32-bit launcher: ${summary%, }: passed in $((SECONDS - t)) s"
}

run_tests() {
  log "The i686 build of the Windows tests under 32-bit Wine"
  local names=() entry
  for entry in "${excluded_tests[@]}"; do names+=("${entry%%:*}"); done
  local t=$SECONDS args=()
  if [ ${#names[@]} -gt 0 ]; then
    local IFS='|'
    args=(-E "^(${names[*]})\$")
    unset IFS
    echo "Left to the 64-bit run:"
    printf '  %s\n' "${excluded_tests[@]}"
  fi
  ctest_under_wine wine32-tests "${args[@]}" || fail "the i686 tests"
  echo "i686 tests under 32-bit Wine passed in $((SECONDS - t)) s"
}

steps=("$@")
[ ${#steps[@]} -gt 0 ] || steps=(shipped tests)
mkdir -p "$work"
install_prerequisites
# The set-up alone needs no build: scripts/test.sh runs it beside the builds,
# and leaves the prefixes' wineservers and displays up for the steps after.
if [ "${steps[*]}" = setup ]; then
  timed "32-bit set-up, ahead" setup_pe32
  timed "32-bit set-up at 144 DPI, ahead" setup_pe32_dpi
  exit 0
fi
timed "32-bit: build release" build_preset release
timed "32-bit: build wine32-tests" build_preset wine32-tests
timed "32-bit release folder" lay_out_release
timed "32-bit set-up" setup_pe32
trap stop_pe32 EXIT
timed "32-bit set-up at 144 DPI" setup_pe32_dpi
for step in "${steps[@]}"; do
  case $step in
    shipped) timed "32-bit shipped launcher" run_shipped ;;
    tests) timed "32-bit tests" run_tests ;;
    *) fail "unknown step $step" ;;
  esac
done
stop_pe32
