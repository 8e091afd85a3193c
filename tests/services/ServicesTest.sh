#!/usr/bin/env bash
# The test command's servers: a run stops the server it started and leaves alone one it only
# reused; a server that cannot be started fails a run that requires it, with its log.
# Runs a private MariaDB server in a scratch folder on a port of its own (skipped, status 77,
# where the server is not installed).
set -uo pipefail
src=$1
command -v mariadbd >/dev/null 2>&1 || command -v /usr/sbin/mariadbd >/dev/null 2>&1 || { echo "no mariadbd"; exit 77; }
scratch=$(mktemp -d)
export ZORV_SERVICES_DIR=$scratch ZORV_TEST_MYSQL_PORT_WANTED=$((34000 + RANDOM % 1000))
fail() { echo "FAIL: $*"; kill "$(cat "$scratch"/zorv-mariadb-*/mysqld.pid 2>/dev/null)" 2>/dev/null; rm -rf "$scratch"; exit 1; }
source "$src/scripts/lib/services.sh"

# A run that starts the server stops it when it ends, whatever its outcome.
( trap zorv_services_stop EXIT
  zorv_services_start "$src/scripts/services/mariadb"
  [ -n "${ZORV_TEST_MYSQL_HOST:-}" ] || exit 3
  cat "$scratch"/zorv-mariadb-*/mysqld.pid > "$scratch/pid"
  false ) 2>"$scratch/first.err"
pid=$(cat "$scratch/pid" 2>/dev/null) || fail "the server did not start: $(cat "$scratch/first.err")"
for _ in $(seq 1 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
kill -0 "$pid" 2>/dev/null && fail "the server started by a failing run is still running"
grep -q "stopped the test mariadb server" "$scratch/first.err" || fail "no line says the server was stopped"

# A run that finds a server running uses it and leaves it to whoever started it.
zorv_services_start "$src/scripts/services/mariadb" 2>/dev/null
keeper=$ZORV_SERVICES_STARTED
[ -n "$keeper" ] || fail "the second server was not started"
( trap zorv_services_stop EXIT
  zorv_services_start "$src/scripts/services/mariadb" 2>/dev/null
  [ -z "$ZORV_SERVICES_STARTED" ] || exit 4 ) || fail "a reused server was counted as started"
pid=$(cat "$scratch"/zorv-mariadb-*/mysqld.pid)
kill -0 "$pid" 2>/dev/null || fail "a run stopped a server it only reused"
ZORV_SERVICES_STARTED=$keeper zorv_services_stop 2>/dev/null

# A server that cannot be had fails a run that requires it and shows its log; elsewhere it does not.
echo "mysqld: Can't create/write to file" > "$scratch/error.log"
ZORV_SERVICES_FAILED="mariadb:$scratch/error.log"
( CI=true zorv_services_require ) 2>"$scratch/req.err" && fail "a missing server passed under CI"
grep -q "Can't create/write" "$scratch/req.err" || fail "the server's log was not shown"
( CI= ZORV_REQUIRE_SERVICES=0 zorv_services_require ) || fail "a missing server failed outside CI"
rm -rf "$scratch"
echo "1 passed, 0 failed"
