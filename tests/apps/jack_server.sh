#!/bin/sh
# The JACK server of one test program (a CTest fixture):
#   jack_server.sh start NAME PIDFILE   starts "jackd -n NAME" on the dummy backend (48 kHz,
#                                       1024-frame periods, 8 ports each way) and returns
#                                       once it answers
#   jack_server.sh stop NAME PIDFILE    stops the server started so, by its process id
set -u
action=$1 name=$2 pidfile=$3

stop_recorded() {
    [ -f "$pidfile" ] || return 0
    pid=$(cat "$pidfile")
    # Only the server this script started (an interrupted run may have left the file).
    if [ "$(cat /proc/"$pid"/comm 2>/dev/null)" = jackd ]; then
        kill "$pid"
        for _ in 1 2 3 4 5 6 7 8 9 10; do
            [ -d /proc/"$pid" ] || break
            sleep 0.2
        done
    fi
    rm -f "$pidfile"
}

case $action in
start)
    stop_recorded
    # Synchronous: each period ends when every client has processed it, so a period made
    # late by a busy machine delays the clients but never lets one read a port before the
    # client that writes it has filled it, and no frame between clients is lost. The server
    # waits ten client timeouts (-t, ms) for a period's clients: two minutes, as long as the
    # tests wait for anything. Real-time priority where the system grants it.
    setsid jackd -n "$name" -R -S -t 12000 -d dummy -r 48000 -p 1024 -C 8 -P 8 > "$pidfile.log" 2>&1 < /dev/null &
    echo $! > "$pidfile"
    # Asks until the server answers (a first question can come before its socket exists,
    # and then fails at once), for at most 20 s and while the server still runs.
    pid=$(cat "$pidfile")
    tries=0
    until JACK_NO_START_SERVER=1 jack_wait -s "$name" -c 2> /dev/null | grep -qx running; do
        tries=$((tries + 1))
        if [ "$tries" -ge 100 ] || [ ! -d /proc/"$pid" ]; then
            cat "$pidfile.log" >&2
            stop_recorded
            exit 1
        fi
        sleep 0.2
    done
    ;;
stop)
    stop_recorded
    ;;
*)
    echo "usage: $0 start|stop NAME PIDFILE" >&2
    exit 2
    ;;
esac
