# Sourced by the shell tests: `tmp`, a new folder of their own, and `pids`, the processes
# they start; on exit every process in `pids` is stopped and the folder removed.
tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
