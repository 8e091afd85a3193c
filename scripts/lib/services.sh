# Sourced by scripts/test (and its own test): starts the test servers of scripts/services/,
# stops those this run started, and refuses to go on without them where they are required.
# Each script in scripts/services/ adds "name:pidfile" to ZORV_SERVICES_STARTED for a server it
# started (one it found running is reused and left alone) and "name:logfile" to
# ZORV_SERVICES_FAILED for one that could not be had.

zorv_services_start() {
  ZORV_SERVICES_STARTED="" ZORV_SERVICES_FAILED=""
  local s
  for s in "$@"; do
    [ -x "$s" ] && source "$s"
  done
  return 0
}

# Stops what zorv_services_start started, whatever the run's outcome.
zorv_services_stop() {
  local item name pidfile pid i
  for item in ${ZORV_SERVICES_STARTED:-}; do
    name=${item%%:*} pidfile=${item#*:}
    pid=$(cat "$pidfile" 2>/dev/null) || continue
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || continue
    for i in $(seq 1 60); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$pidfile"
    echo "services: stopped the test $name server this run started" >&2
  done
  ZORV_SERVICES_STARTED=""
}

# Fails (status 1) with each missing server's log when a server could not be had and they are
# required: ZORV_REQUIRE_SERVICES=1, or under CI (CI=true).
zorv_services_require() {
  [ -n "${ZORV_SERVICES_FAILED:-}" ] || return 0
  [ "${ZORV_REQUIRE_SERVICES:-0}" = 1 ] || [ "${CI:-}" = true ] || return 0
  local item name log
  for item in $ZORV_SERVICES_FAILED; do
    name=${item%%:*} log=${item#*:}
    echo "services: the test $name server could not be started; the tests that need it would not run." >&2
    if [ "$log" != - ] && [ -f "$log" ]; then echo "--- last lines of $log:" >&2; tail -n 40 "$log" >&2; fi
  done
  return 1
}
