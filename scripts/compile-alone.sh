#!/usr/bin/env bash
# scripts/compile-alone.sh [build dir]: checks that every source file, tests and benchmarks
# included, compiles on its own. The suite's unity build lets a file borrow a name or an
# include from another file of its batch; this configures a build without batches and
# without sanitizers (the folder "build-alone" unless named) and runs the compiler's syntax
# check over each file in parallel, generating no code and linking nothing, so that it costs
# a fraction of a build. Non-zero, with the compiler's messages, when any file fails.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-alone}
# The project's own compiler (Clang refuses narrowings GCC only warns of); no optimisation or
# debug flags, as nothing is generated.
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE= -DVELLUMAR_TESTS=ON -DVELLUMAR_BENCH=ON \
    -DVELLUMAR_UNITY=OFF -DVELLUMAR_SANITIZE=OFF >/dev/null

# One line per file of the project (a file several programs share, once): its folder, a tab,
# then its compile command with the syntax check in place of the output. Files the build
# generates (the Qt meta-object code) are left out: they do not exist before a build, and
# the sources they come from are checked themselves.
jq -r --arg source "$PWD/" --arg build "$(cd "$dir" && pwd)/" '
    unique_by(.file) | .[] | select(.file | startswith($source) and (startswith($build) | not))
    | .directory + "\t" + (.command | sub(" -o [^ ]+"; "") | sub(" -c "; " -fsyntax-only "))
    ' "$dir/compile_commands.json" >"$dir/compile-alone.tsv"

failures="$dir/compile-alone.failed"
: >"$failures"
# Each file in its own shell: a failing file records its name and messages and the rest go on.
xargs -d '\n' -P "$(nproc)" -n 1 sh -c '
    folder=${1%%	*}; command=${1#*	}
    cd "$folder" && out=$(eval "$command" 2>&1) || printf "%s\n%s\n" "$command" "$out" >>"$0"
' "$PWD/$failures" <"$dir/compile-alone.tsv"

files=$(wc -l <"$dir/compile-alone.tsv")
if [ -s "$failures" ]; then
    cat "$failures" >&2
    echo "compile-alone: some of $files files do not compile on their own" >&2
    exit 1
fi
echo "compile-alone: $files files compile on their own"
