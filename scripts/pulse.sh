# Sourced by scripts/services.sh: the private sound server of the test run.
# A null sink takes whatever the programs play; the default source is a steady 440 Hz sine tone, so a
# test can check that what was recorded is really what the source gave. Clients reach the server only
# through $PULSE_SERVER (anonymous access: the test programs do not share the daemon's cookie).

LUM_PULSE_TONE_HZ=440
export LUM_PULSE_TONE_HZ

lum_pulse_start() {
  : "${PULSE_RUNTIME_PATH:?PULSE_RUNTIME_PATH must be set}"
  local home="${HOME_FOR_PULSE:-${LUM_SERVICES_DIR:-/tmp}/pulse-home}"
  local log="${LUM_SERVICES_DIR:-$PULSE_RUNTIME_PATH}/pulse.log"
  mkdir -p "$PULSE_RUNTIME_PATH" "$home"
  chmod 700 "$PULSE_RUNTIME_PATH"

  # -n: no default.pa, only the modules named here; no exit on idle, so long test runs keep the server.
  # Running as root (CI) is allowed in this per-user mode; the warning it prints is harmless.
  HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    --system=no --disable-shm=yes --log-target=stderr \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$PULSE_RUNTIME_PATH/native" \
    --load="module-null-sink sink_name=lum_sink rate=44100" \
    --load="module-sine-source source_name=lum_source rate=44100 frequency=$LUM_PULSE_TONE_HZ" \
    --load="module-null-source source_name=lum_silence" \
    >"$log" 2>&1 &
  LUM_PULSE_PID=$!
  export PULSE_SERVER="unix:$PULSE_RUNTIME_PATH/native"

  local ok=""
  for _ in $(seq 1 100); do
    if [ -S "$PULSE_RUNTIME_PATH/native" ] && pactl info >/dev/null 2>&1; then
      ok=1
      break
    fi
    kill -0 "$LUM_PULSE_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$ok" ]; then
    echo "lum_pulse_start: the sound server did not start; see $log" >&2
    return 1
  fi
  pactl set-default-sink lum_sink >/dev/null 2>&1 || true
  pactl set-default-source lum_source >/dev/null 2>&1 || true
  return 0
}

lum_pulse_stop() {
  if [ -n "${LUM_PULSE_PID:-}" ]; then
    kill "$LUM_PULSE_PID" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 "$LUM_PULSE_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$LUM_PULSE_PID" 2>/dev/null || true
    wait "$LUM_PULSE_PID" 2>/dev/null || true
    LUM_PULSE_PID=""
  fi
}
