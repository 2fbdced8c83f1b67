# Shared by the README's commands: prerequisites, builds, and one Wine
# session (prefix, wineserver, virtual display) per run.
set -euo pipefail

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

log() { printf '\n== %s\n' "$*"; }

# at_exit COMMAND: runs COMMAND when the script ends, before the ones given
# earlier (so what was set up first is taken down last); a failing one does
# not keep the others from running.
exit_commands=()
at_exit() {
  exit_commands=("$1" "${exit_commands[@]}")
  trap 'for c in "${exit_commands[@]}"; do $c || true; done' EXIT
}

# The run's phases and their times, in one file that the scripts a run calls
# share (test.sh calls test-pe32.sh), so the last lines name every phase.
# timed NAME COMMAND...: runs COMMAND in a subshell (with set -e, so it stops
# at its first failure) and records how long it took, pass or fail.
timed() {
  local name=$1 t=$SECONDS rc
  shift
  set +e
  (set -e; "$@")
  rc=$?
  set -e
  [ -z "${QOR_PHASES_FILE:-}" ] || printf '%s\t%s\t%s\n' "$name" "$((SECONDS - t))" "$rc" >>"$QOR_PHASES_FILE"
  return "$rc"
}

# Prints the phases recorded so far, the binaries that passed only on their
# second try, and the total since the run began.
print_run_summary() {
  [ -n "${QOR_PHASES_FILE:-}" ] || return 0
  local name secs rc
  printf '\n== Times (total %s s, %s)\n' "$((SECONDS - ${QOR_RUN_START:-0}))" \
    "$(date -u -d "@$((SECONDS - ${QOR_RUN_START:-0}))" +%Mm%Ss)"
  while IFS=$'\t' read -r name secs rc; do
    printf '  %-34s %5s s%s\n' "$name" "$secs" "$([ "$rc" = 0 ] || echo "  (failed, exit $rc)")"
  done <"$QOR_PHASES_FILE"
  local retried=()
  [ -f "$QOR_PHASES_FILE.retried" ] && mapfile -t retried <"$QOR_PHASES_FILE.retried"
  if [ ${#retried[@]} = 0 ]; then
    echo "Binaries that passed only on the second try: 0"
  else
    echo "Binaries that passed only on the second try: ${#retried[@]} (${retried[*]})"
  fi
}

install_prerequisites() {
  # wine32 is never installed: these kernels cannot run 32-bit code, and with
  # it present /usr/bin/wine picks a loader that cannot start. 32-bit programs
  # run from ../shared/pe32's private i386 root instead (scripts/test-pe32.sh).
  local packages=(cmake ninja-build g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
                  wine wine64 xvfb xauth x11-utils imagemagick gcc clang libclang-rt-14-dev googletest file zip
                  ccache)
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    log "Installing ${missing[*]}"
    local sudo=""
    [ "$(id -u)" = 0 ] || sudo=sudo
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

# Four presets compile the same sources; a compiler cache keyed on paths
# relative to the checkout lets a second clone on the machine reuse the first
# one's objects. A build folder configured before keeps what it was given.
use_compiler_cache() {
  command -v ccache >/dev/null || return 0
  export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache}
  export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$repo_root}
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-10G}
}

# build_preset NAME [extra cmake -D options]
build_preset() {
  local preset=$1
  shift
  use_compiler_cache
  log "Building preset $preset"
  cmake --preset "$preset" "$@" >/dev/null
  cmake --build --preset "$preset"
}

# A real Windows ffmpeg (x86_64) from the npm registry, for the dialog
# conversion test; kept in a cache folder outside the repository.
fetch_ffmpeg() {
  local cache="$HOME/.cache/qor-ffmpeg"
  if [ ! -f "$cache/package/ffmpeg.exe" ]; then
    if ! command -v npm >/dev/null; then
      DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends npm >&2
    fi
    mkdir -p "$cache"
    (cd "$cache" && npm pack --silent @ffmpeg-installer/win32-x64@4.1.0 >/dev/null && \
      tar xzf ffmpeg-installer-win32-x64-4.1.0.tgz) >&2
  fi
  echo "$cache/package/ffmpeg.exe"
}

# ctest_under_wine PRESET [ctest options]
# Wine 8 now and then fails a test for its own sake, as when a child it
# started never ran: no output, no work done (2 in about 7,000 tool starts
# on a fully loaded machine). A test binary that fails is run once more, and
# every one that needed the second try is named at the end, so such a
# failure neither stops the run nor passes unseen. A fault of the launcher's
# that shows every time fails both tries.
ctest_under_wine() {
  local preset=$1 out rc=0
  shift
  out=$(mktemp)
  ctest --preset "$preset" --repeat until-pass:2 "$@" 2>&1 | tee "$out" || rc=$?
  if [ "$rc" = 0 ]; then
    # A first try's result line carries the "k/n" count; a second try's does not.
    local retried
    retried=$(sed -nE 's/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: ([^ ]+) .*\*\*\*.*/\1/p' "$out" | sort -u | tr '\n' ' ')
    if [ -n "$retried" ]; then
      echo "Passed only on the second try under Wine ($preset): ${retried% }"
      [ -z "${QOR_PHASES_FILE:-}" ] || printf '%s\n' $retried | sed "s/\$/ ($preset)/" >>"$QOR_PHASES_FILE.retried"
    fi
  fi
  rm -f "$out"
  return "$rc"
}

# The prefix at 144 DPI (150 %) beside the session's own; cmake/wine-run.sh
# makes it for tests that set QOR_WINE_DPI=144.
dpi_prefix() { echo "$WINEPREFIX-$1"; }

wine_display_pid=""
stop_wine_session() {
  wineserver -k 2>/dev/null || true
  WINEPREFIX="$(dpi_prefix 144)" wineserver -k 2>/dev/null || true
  [ -n "$wine_display_pid" ] && kill "$wine_display_pid" 2>/dev/null || true
}

# One prefix, one persistent wineserver and one virtual display for the run.
start_wine_session() {
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEPREFIX="${WINEPREFIX:-$HOME/.cache/qor-wine}"
  mkdir -p "$WINEPREFIX"
  if [ -z "${DISPLAY:-}" ] || [ "${QOR_OWN_DISPLAY:-1}" = 1 ]; then
    local fdfile
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
    wine_display_pid=$!
    for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -n1 "$fdfile")"
    rm -f "$fdfile"
  fi
  at_exit stop_wine_session
  log "Preparing Wine prefix $WINEPREFIX on display $DISPLAY"
  timeout 300 wineboot -i >/dev/null 2>&1 || true
  timeout 120 wineserver -w || true
  wineserver -p 2>/dev/null || true
  # The first program in a prefix pays for its set-up; pay it here, not in a
  # test's time (wine-run.sh also turns the crash debugger off, once).
  timeout 120 "$repo_root/cmake/wine-run.sh" cmd.exe /c exit >/dev/null 2>&1 || true
  log "Preparing the Wine prefix at 144 DPI $(dpi_prefix 144)"
  QOR_WINE_DPI=144 timeout 300 "$repo_root/cmake/wine-run.sh" cmd.exe /c exit >/dev/null 2>&1 || true
  WINEPREFIX="$(dpi_prefix 144)" wineserver -p 2>/dev/null || true
}
