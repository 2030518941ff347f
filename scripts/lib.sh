# shellcheck shell=bash
# Shared by scripts/run and scripts/server (sourced, not run): installs what is missing and builds
# one target, with the whole output in a log file and only a progress line on the terminal.
# Expects the current directory to be the repository root.

# say WHO TEXT...: one line for the user.
say() {
  local who=$1
  shift
  printf '%s: %s\n' "$who" "$*"
}

# The part of a failed log worth showing: from the first error on, without progress lines.
show_log_errors() {
  local log=$1 first total shown
  first=$(grep -n -m1 -E '^FAILED: |CMake Error|^E: |error:|^sudo: ' "$log" | cut -d: -f1 || true)
  if [ -z "$first" ]; then
    tail -n 30 "$log" >&2
    return
  fi
  total=$(tail -n +"$first" "$log" | grep -cv '^\[[0-9]*/[0-9]*\] ' || true)
  tail -n +"$first" "$log" | grep -v '^\[[0-9]*/[0-9]*\] ' | head -n 40 >&2
  shown=40
  if [ "$total" -gt "$shown" ]; then
    printf '... (%d more lines in %s)\n' "$((total - shown))" "$log" >&2
  fi
}

# Reads the build's output: every line goes to the log; the terminal gets a single updating
# progress line (or, when it is not a terminal, a line every tenth of the way).
# $1 who, $2 log, $3 1 when the build was already announced.
progress_filter() {
  local who=$1 log=$2 announced=$3 tty=0 width=80 line done_ total pct text last_bucket=-1
  if [ -t 1 ]; then
    tty=1
    width=$(tput cols 2>/dev/null || echo 80)
  fi
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\ (.*)$ ]] || continue
    done_=${BASH_REMATCH[1]}
    total=${BASH_REMATCH[2]}
    text=${BASH_REMATCH[3]}
    # [0/N] lines (the check of globbed folders) come also when there is nothing to build.
    [ "$done_" -gt 0 ] || continue
    if [ "$announced" -eq 0 ]; then
      say "$who" "building the game; full log in $log"
      announced=1
    fi
    pct=$((total > 0 ? done_ * 100 / total : 100))
    if [ "$tty" -eq 1 ]; then
      text=$(printf '  %3d%% [%s/%s] %s' "$pct" "$done_" "$total" "$text")
      printf '\r\033[K%s' "${text:0:$((width - 1))}"
    elif [ $((pct / 10)) -ne "$last_bucket" ]; then
      last_bucket=$((pct / 10))
      printf '  %3d%% [%s/%s]\n' "$pct" "$done_" "$total"
    fi
  done
  if [ "$tty" -eq 1 ] && [ "$announced" -eq 1 ]; then
    printf '\r\033[K'
  fi
  # Tells the caller whether anything was built.
  [ "$announced" -eq 1 ]
}

# install_and_build WHO LOG PRESET TARGET: runs scripts/setup (its lines shown and logged), then
# configures and builds TARGET of PRESET. Quiet when there is nothing to do; on a failure shows
# the errors and where the log is, and exits non-zero.
install_and_build() {
  local who=$1 log=$2 preset=$3 target=$4 announced=0 status start=$SECONDS
  mkdir -p build
  : >"$log"

  if ! ./scripts/setup 2>&1 | tee -a "$log"; then
    say "$who" "installing the packages the build needs failed (see above; also in $log)" >&2
    exit 1
  fi

  # Two builds in one build folder at once would corrupt it: the second one waits.
  exec 9>"build/.$preset.lock"
  if ! flock -n 9; then
    say "$who" "waiting for another build in build/$preset to finish"
    flock 9
  fi

  if [ ! -f "build/$preset/build.ninja" ]; then
    say "$who" "building the game (first time: a few minutes); full log in $log"
    announced=1
  fi
  set +e
  {
    cmake --preset "$preset" && NINJA_STATUS='[%f/%t] ' cmake --build --preset "$preset" --target "$target"
  } 2>&1 | progress_filter "$who" "$log" "$announced"
  local -a codes=("${PIPESTATUS[@]}")
  set -e
  exec 9>&-
  status=${codes[0]}

  if [ "$status" -ne 0 ]; then
    echo >&2
    show_log_errors "$log"
    say "$who" "the build failed (exit code $status); the full log is in $log" >&2
    exit 1
  fi
  if [ "${codes[1]}" -eq 0 ]; then
    local took=$((SECONDS - start))
    if [ "$took" -ge 60 ]; then
      say "$who" "built in $((took / 60)) min $((took % 60)) s"
    else
      say "$who" "built in $took s"
    fi
  fi
}
