# Sourced by the lanes. A lane runs every step it can, says which failed, and fails at
# the end when any did: one red step does not hide what the others would have shown.
lane_failed=()

# step NAME COMMAND...: runs COMMAND; a failure is noted and the lane goes on.
step() {
  local name=$1
  shift
  echo "== $name"
  if ! "$@"; then
    echo "== $name: FAILED"
    lane_failed+=("$name")
    return 1
  fi
}

# The lane's end: exit 1 naming every failed step, 0 when none failed.
finish_lane() {
  if [ ${#lane_failed[@]} -gt 0 ]; then
    local s
    echo "== Failed steps:"
    for s in "${lane_failed[@]}"; do echo "   $s"; done
    exit 1
  fi
  exit 0
}
