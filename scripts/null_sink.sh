# A PulseAudio server with one null sink, private to the test run (sourced by scripts/test.sh):
# the playback tests hear nothing but play real files through a real audio output.
# null_sink_start sets PULSE_SERVER for what runs after it; null_sink_stop ends that server only.

null_sink_start() {
    if ! command -v pulseaudio >/dev/null; then
        echo "null sink: pulseaudio is not installed; the playback tests will skip" >&2
        return 0
    fi
    NULL_SINK_DIR=$(mktemp -d /tmp/kovima-pulse.XXXXXX)
    chmod 700 "$NULL_SINK_DIR"
    # Its own runtime folder and socket: a server of the desktop or of another run is not touched,
    # and root may run it (PulseAudio only warns). No autospawn, no idle exit, no other modules.
    XDG_RUNTIME_DIR="$NULL_SINK_DIR" HOME="$NULL_SINK_DIR" pulseaudio --daemonize=yes -n \
        --exit-idle-time=-1 --use-pid-file=yes --disallow-exit=no \
        --load="module-null-sink sink_name=kovima_null" \
        --load="module-native-protocol-unix socket=$NULL_SINK_DIR/native" \
        --log-target=file:"$NULL_SINK_DIR/log" 2>/dev/null || true
    export PULSE_SERVER="unix:$NULL_SINK_DIR/native"
    export PULSE_RUNTIME_PATH="$NULL_SINK_DIR"
    for _ in $(seq 50); do
        pactl info >/dev/null 2>&1 && break
        sleep 0.1
    done
    if pactl list short sinks 2>/dev/null | grep -q kovima_null; then
        echo "null sink: PulseAudio at $PULSE_SERVER"
    else
        echo "null sink: PulseAudio did not start (see $NULL_SINK_DIR/log); the playback tests will skip" >&2
    fi
}

# Keeps the null sink to a sound card's pace: left alone it renders two seconds ahead, so a sound
# of 0.15 s reaches its end (and the player says so) about 1.7 s after it began. A reader of its
# monitor asking for 10 ms holds it to short blocks, as a desktop's sound card runs.
null_sink_keep_pace() {
    [ -n "${NULL_SINK_DIR:-}" ] && command -v parec >/dev/null || return 0
    parec --latency-msec=10 -d kovima_null.monitor --format=s16le --rate=8000 --channels=1 \
        --raw >/dev/null 2>&1 &
    echo $! >"$NULL_SINK_DIR/pace.pid"
}

null_sink_stop() {
    [ -n "${NULL_SINK_DIR:-}" ] || return 0
    local pid
    if [ -f "$NULL_SINK_DIR/pace.pid" ]; then
        kill "$(cat "$NULL_SINK_DIR/pace.pid")" 2>/dev/null || true
    fi
    pid=$(cat "$NULL_SINK_DIR/pid" 2>/dev/null || true)
    [ -z "$pid" ] && pid=$(cat "$NULL_SINK_DIR/pulse/pid" 2>/dev/null || true)
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    rm -rf "$NULL_SINK_DIR"
    unset NULL_SINK_DIR PULSE_SERVER PULSE_RUNTIME_PATH
}
