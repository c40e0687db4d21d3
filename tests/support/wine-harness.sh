#!/usr/bin/env bash
# The Wine harness: a private Wine prefix, a virtual display, code page 932, ALSA's null device
# and a Japanese GDI font. Usage:
#   wine-harness.sh DIR up          start Xvfb (when no DISPLAY is given) and a persistent wineserver
#   wine-harness.sh DIR run EXE ... run a Windows program under the harness (starts it when needed)
#   wine-harness.sh DIR down        stop what 'up' started
# DIR holds the prefix and the state; it lives in the build tree.
set -euo pipefail
dir=$(realpath -m "$1"); cmd=$2; shift 2
mkdir -p "$dir"
state="$dir/state.env"

base_env() {
  export WINEPREFIX="$dir/prefix" WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
  export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
  # No crash debugger: a crashing program ends with its exception code instead of leaving a
  # winedbg behind that holds later tests at exit.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"
  export ALSA_CONFIG_PATH="$dir/asound.conf"
  export XDG_CACHE_HOME="$dir/cache"
}

write_alsa_conf() {
  # Only the harness sees this file: the user's own ALSA configuration is left alone.
  cat >"$dir/asound.conf" <<'ALSA'
pcm.!default { type null }
ctl.!default { type hw card 0 }
pcm.null { type null }
ALSA
}

start_xvfb() {
  # Several harnesses may start at once: a display another one took makes Xvfb exit, so try the next.
  local n pid
  for n in $(seq $((91 + RANDOM % 40)) 199); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    setsid Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp </dev/null >"$dir/xvfb.log" 2>&1 9>&- &
    pid=$!
    for _ in $(seq 200); do
      if [ -e "/tmp/.X11-unix/X$n" ]; then
        echo "DISPLAY=:$n" >>"$state"; echo "XVFB_PID=$pid" >>"$state"; return
      fi
      kill -0 $pid 2>/dev/null || break
      sleep 0.05
    done
    kill $pid 2>/dev/null || true
  done
  echo "wine-harness: could not start Xvfb; see $dir/xvfb.log" >&2; exit 1
}

init_prefix() {
  [ -f "$dir/prefix/.halvo-ready" ] && return
  # Wine's usual Japanese face names resolve to the IPA Gothic font the setup installs.
  local reg="$dir/fonts.reg" face
  {
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    for face in "MS Gothic" "MS PGothic" "MS UI Gothic" "MS Mincho" "MS PMincho" \
                "ＭＳ ゴシック" "ＭＳ Ｐゴシック" "ＭＳ 明朝" "ＭＳ Ｐ明朝"; do
      printf '"%s"="IPAGothic"\r\n' "$face"
    done
    printf '\r\n'
    # Without a window manager, managed windows wait seconds for one whenever they hide.
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"Managed"="N"\r\n\r\n'
  } | iconv -f UTF-8 -t CP932 >"$reg"
  wine regedit /S "$reg" </dev/null >/dev/null 2>&1 9>&-
  wineserver -w
  touch "$dir/prefix/.halvo-ready"
}

up() {
  # The lock serialises concurrent starts; nothing started here may inherit it, or it would be
  # held for as long as the wineserver or Xvfb lives and the next start would wait forever.
  exec 9>"$dir/lock"; flock 9
  local given=${DISPLAY:-}
  if [ -f "$state" ]; then
    # shellcheck disable=SC1090
    . "$state"
    # A state left by a machine that has since lost its display (a reboot, another session's
    # clean-up) is started afresh.
    local screen=${DISPLAY#*:} server
    server=$(tr -dc 0-9 <"/tmp/.X${screen%%.*}-lock" 2>/dev/null || true)
    if { [ -z "${XVFB_PID:-}" ] || kill -0 "$XVFB_PID" 2>/dev/null; } &&
       { [ -z "$server" ] || kill -0 "$server" 2>/dev/null; }; then
      base_env; export DISPLAY
      setsid wineserver -p </dev/null >/dev/null 2>&1 9>&- &
      return
    fi
  fi
  : >"$state"
  DISPLAY=$given
  unset XVFB_PID
  base_env; write_alsa_conf
  if [ -n "${DISPLAY:-}" ]; then echo "DISPLAY=$DISPLAY" >>"$state"; else start_xvfb; fi
  . "$state"; export DISPLAY
  # Wine services must not inherit the callers' pipes, or ctest waits for them forever.
  setsid wineserver -p </dev/null >/dev/null 2>&1 9>&- &
  # A new prefix is initialised; an existing one is only "rebooted": initialising it again starts
  # a second services.exe, and every later process then waits seconds for its services.
  local boot=-i
  [ -f "$dir/prefix/system.reg" ] && boot=-r
  wineboot $boot </dev/null >"$dir/wineboot.log" 2>&1 9>&- || true
  init_prefix
}

case "$cmd" in
  up) up ;;
  run)
    [ -f "$state" ] || up
    # shellcheck disable=SC1090
    . "$state"; base_env; export DISPLAY
    exec 9>&-
    exec wine "$@" ;;
  down)
    if [ -f "$state" ]; then
      . "$state"; base_env
      wineserver -k >/dev/null 2>&1 || true
      [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
      rm -f "$state"
    fi ;;
  *) echo "usage: wine-harness.sh DIR up|run|down" >&2; exit 2 ;;
esac
