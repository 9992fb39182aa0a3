#!/usr/bin/env bash
# Under a real X server and window manager (Xvfb and openbox), as a user has it:
# a file handed over to a minimized window restores it, raises it and shows the file.
#   HandOverUnderAWindowManager.sh PROGRAM AUDIO_FILE
set -euo pipefail
program=$1
audio=$2
work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# A home of its own: settings, the hand-over's socket and the recent files stay here.
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# Waits up to $1 seconds for the command after it to succeed.
within() {
  local limit=$(($(date +%s) + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$(date +%s)" -lt "$limit" ] || return 1
    sleep 0.2
  done
}

# A display of our own: a number no other X server holds, by its lock file or
# its socket (abstract sockets are shared with chroots and containers); a
# server that cannot have its number ends at once, and the next number is tried.
# -noreset: a server resets when its last client leaves (xdpyinfo, here) and
# refuses whoever connects meanwhile, which once left openbox without a display.
xserver() {
  local n
  for ((n = 90; n < 200; n++)); do
    [ -e "/tmp/.X$n-lock" ] || grep -q "/tmp/.X11-unix/X$n\$" /proc/net/unix && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    local server=$!
    export DISPLAY=:$n
    until xdpyinfo >/dev/null 2>&1; do
      kill -0 "$server" 2>/dev/null || continue 2
      sleep 0.2
    done
    kill -0 "$server" 2>/dev/null || continue
    pids+=("$server")
    return 0
  done
  return 1
}
xserver || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
wm() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
# Started again if it ends before it manages the screen (on a loaded machine it has).
wm_up() {
  local attempt manager limit
  for attempt in 1 2 3; do
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    manager=$!
    pids+=("$manager")
    limit=$(($(date +%s) + 30))
    until wm >/dev/null 2>&1; do
      kill -0 "$manager" 2>/dev/null || continue 2
      [ "$(date +%s)" -lt "$limit" ] || return 1
      sleep 0.2
    done
    return 0
  done
  return 1
}
wm_up || { echo "openbox did not start"; cat "$work/openbox.log"; exit 1; }

"$program" >"$work/window.log" 2>&1 &
pids+=($!)
within 60 xdotool search --onlyvisible --name '^Sonavue' || { echo "no window"; cat "$work/window.log"; exit 1; }
window=$(xdotool search --onlyvisible --name '^Sonavue' | head -1)
state() { xprop -id "$window" _NET_WM_STATE; }
hidden() { state | grep -q _NET_WM_STATE_HIDDEN; }
shown() { ! hidden; }
xdotool windowminimize "$window"
within 10 hidden || { echo "the window manager did not minimize the window: $(state)"; exit 1; }

# A second launch hands its file over and ends.
timeout 60 "$program" "$audio"
name=$(basename "$audio")
titled() { xdotool getwindowname "$window" | grep -qF "$name"; }
within 30 titled || { echo "the file did not reach the window: $(xdotool getwindowname "$window")"; exit 1; }
within 10 shown || { echo "the window stayed minimized: $(state)"; exit 1; }
active() { [ "$(xdotool getactivewindow)" = "$window" ]; }
within 10 active || { echo "the window was restored but not activated"; exit 1; }
echo "handed over to a minimized window: restored, active, showing $name"
