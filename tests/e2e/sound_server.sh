#!/usr/bin/env bash
# The sound server failing under the program: started only after it, killed and started
# again, stopped (SIGSTOP) for a minute while the buttons are pressed. The window must keep
# ticking and answering, sound must come back with the server, and Exit must end the
# program within a second with status 0, even while the server is stopped.
# ctest: beside other checks
# ctest: on PulseAudio and PipeWire

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
require xdotool sox parec

start_xvfb
start_wm
stand_in_opener 'exit 0'
FOLDER="$WORK/program"
copy_program "$FOLDER"
write_tone "$FOLDER/orvane.wav" 440 130

# 4. The server starts after the program, then is killed and started again: the window
# runs on throughout, and sound comes back as the server does.
export PULSE_SERVER="unix:$WORK/pulse/native"
start_program env PATH="$WORK/bin:$PATH" "$FOLDER/orvane"
WINDOW=$(wait_for_window)
expect_clock "$WINDOW" runs "without a server"
start_pulse
sleep 1.5
# Its socket appearing is enough: the recording goes on where it is due.
hear_for 1
expect_tone 440 "the server started after the program, before any Reset"
press "$WINDOW" reset
hear_for 1
expect_tone 440 "the server started after the program, after Reset"

kill -KILL "$PULSE_PID"
wait "$PULSE_PID" 2>/dev/null || true
expect_clock "$WINDOW" runs "the server killed"
press "$WINDOW" reset
expect_clock "$WINDOW" runs "the server killed, after Reset"
start_pulse
sleep 1.5
hear_for 1
expect_tone 440 "the server started again, before any Reset"
press "$WINDOW" reset
hear_for 1
expect_tone 440 "the server started again, after Reset"

# 3. The server stopped for a minute: every button answers at once and the clock runs.
kill -STOP "$PULSE_PID"
stopped_at=$SECONDS
round=0
while [ $((SECONDS - stopped_at)) -lt 60 ]; do
    round=$((round + 1))
    press "$WINDOW" reset
    expect_clock "$WINDOW" runs "stopped server, round $round, after Reset"
    press "$WINDOW" "$([ $((round % 2)) -eq 0 ] && echo spanish || echo english)"
    expect_clock "$WINDOW" stopped "stopped server, round $round, after a document button"
done
note "$round rounds of Reset and a document button in $((SECONDS - stopped_at)) s with the server stopped"
kill -CONT "$PULSE_PID"
sleep 1
press "$WINDOW" reset
sleep 0.5
hear_for 1
expect_tone 440 "the server resumed, after Reset"

# Exit while the server is stopped.
kill -STOP "$PULSE_PID"
press "$WINDOW" reset
sleep 0.5
exit_at_once "$WINDOW" "$PROGRAM_PID" "stopped server"
kill -CONT "$PULSE_PID"
note "ok"
