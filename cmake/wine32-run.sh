#!/usr/bin/env bash
# Runs one Windows program of the i686 build for CTest in the 32-bit Wine
# prefix of ../shared/pe32 (wine32 under qemu-i386), on that kit's display.
# scripts/test-pe32.sh sets the kit up once per run; here the kit only checks
# that it is still there, and its progress lines are left out of the output.
set -u
kit="${QOR_PE32_KIT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/../shared/pe32}"
export WINEDEBUG=-all
exec bash "$kit/run_pe32.sh" --wine "$@" 2> >(grep -v '^\[pe32 ' >&2)
