# Sourced by the test command: starts and stops the X server and the sound server the tests use.
# Everything lives under one private folder, so a test run never touches the user's own sessions.

lum_services_start() {
  LUM_SERVICES_DIR="$(mktemp -d /tmp/lum-services.XXXXXX)"
  export LUM_SERVICES_DIR

  # X server with a screen larger than the programs' 1024 x 768 windows.
  local display=99
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$LUM_SERVICES_DIR/xvfb.log" 2>&1 &
  LUM_XVFB_PID=$!
  export DISPLAY=":$display"
  for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

  # Sound server: a null sink to play into and a source to record from.
  export XDG_RUNTIME_DIR="$LUM_SERVICES_DIR/runtime"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  export PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse"
  export PULSE_SERVER="unix:$PULSE_RUNTIME_PATH/native"
  export HOME_FOR_PULSE="$LUM_SERVICES_DIR/home"
  mkdir -p "$HOME_FOR_PULSE"
  if [ -f scripts/pulse.sh ]; then
    # shellcheck source=/dev/null
    . scripts/pulse.sh
    lum_pulse_start
  else
    HOME="$HOME_FOR_PULSE" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
      --load="module-native-protocol-unix" \
      --load="module-null-sink sink_name=lum_sink" \
      --load="module-null-source source_name=lum_source" \
      >"$LUM_SERVICES_DIR/pulse.log" 2>&1 &
    LUM_PULSE_PID=$!
    for _ in $(seq 1 50); do [ -S "$PULSE_RUNTIME_PATH/native" ] && break; sleep 0.1; done
  fi

  export QTWEBENGINE_DISABLE_SANDBOX=1
  export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu --disable-background-networking --disable-component-update}"
}

lum_services_stop() {
  if declare -F lum_pulse_stop >/dev/null; then lum_pulse_stop; fi
  [ -n "${LUM_PULSE_PID:-}" ] && kill "$LUM_PULSE_PID" 2>/dev/null || true
  [ -n "${LUM_XVFB_PID:-}" ] && kill "$LUM_XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  [ -n "${LUM_SERVICES_DIR:-}" ] && rm -rf "$LUM_SERVICES_DIR"
}
