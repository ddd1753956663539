# Sourced by scripts/services.sh: the private sound server of the test run.
# A null sink (lum_sink, the default) takes whatever the programs play. The one recording source
# (lum_source) hears a second null sink (lum_tone) into which a background writer plays a steady sine
# tone, paced in real time by the server, so a test can check that what was recorded is really what the
# source gave. Clients reach the server only through $PULSE_SERVER (anonymous access: the test programs
# do not share the daemon's cookie).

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
    --load="module-null-sink sink_name=lum_tone rate=44100 channels=1" \
    --load="module-remap-source master=lum_tone.monitor source_name=lum_source channels=1" \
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

  # The tone: 24 hours of it, produced only as fast as the server plays it. When the writer ends
  # (stop, or the server going away) the generator ends on its broken pipe.
  sox -q -n -t raw -r 44100 -e signed-integer -b 16 -c 1 - synth 24:00:00 sine "$LUM_PULSE_TONE_HZ" vol 0.5 \
    2>>"$log" | pacat --device=lum_tone --raw --rate=44100 --channels=1 --format=s16le --latency-msec=250 \
    >>"$log" 2>&1 &
  LUM_TONE_PID=$!
  # Wait until the source really delivers sound, so the first recording of a test run is not short.
  timeout 10 parec --device=lum_source --raw --format=u8 --channels=1 --rate=44100 --latency-msec=100 \
    2>/dev/null | head -c 22050 >/dev/null || true
  return 0
}

lum_pulse_stop() {
  if [ -n "${LUM_TONE_PID:-}" ]; then
    kill "$LUM_TONE_PID" 2>/dev/null || true
    wait "$LUM_TONE_PID" 2>/dev/null || true
    LUM_TONE_PID=""
  fi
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
