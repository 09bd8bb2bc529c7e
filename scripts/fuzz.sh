#!/usr/bin/env bash
# Builds the fuzz targets with clang in build/fuzz and runs each for the given seconds (300 by
# default), one after another, on a copy of its checked-in corpus (fuzz/corpus/<target>).
# Prints each target's executions, coverage and findings; a run's corpora, logs and findings are
# kept in build/fuzz/runs/<time>/<target>/.
#   scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-300}
targets=(record_reader record_pieces student_import grading_policy cell_comments spreadsheet_file
    step_plan school_year grade_import one_roster_ids)
# The words each target's inputs are made of.
declare -A dictionary=([record_reader]=record_files [record_pieces]=record_files
    [student_import]=name_files [grading_policy]=side_files [cell_comments]=side_files
    [spreadsheet_file]=sheet_files [step_plan]=record_files [school_year]=side_files
    [grade_import]=import_files [one_roster_ids]=side_files)
# A hostile file that takes the memory of the machine is a finding, not a run that ends in swap.
rss_limit_mb=2048

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTALLIVOX_FUZZ=ON -DBUILD_TESTING=OFF -DTALLIVOX_BENCHMARKS=OFF -DTALLIVOX_FEATURE_FOLDERS=
cmake --build build/fuzz --target "${targets[@]/#/fuzz_}"

run=build/fuzz/runs/$(date +%Y%m%d-%H%M%S)
summary=()
for target in "${targets[@]}"; do
    dir=$run/$target
    mkdir -p "$dir/corpus" "$dir/findings"
    cp fuzz/corpus/"$target"/* "$dir/corpus/"
    seeds=$(find "$dir/corpus" -type f | wc -l)
    dict=(-dict="fuzz/${dictionary[$target]}.dict")
    echo "== $target: ${seconds}s on $seeds seeds, log in $dir/log"
    status=0
    build/fuzz/fuzz/fuzz_"$target" -max_total_time="$seconds" -max_len=4096 -timeout=30 \
        -rss_limit_mb="$rss_limit_mb" -print_final_stats=1 -artifact_prefix="$dir/findings/" \
        "${dict[@]}" "$dir/corpus" \
        >"$dir/log" 2>&1 || status=$?
    # libFuzzer's last status line ("#N DONE cov: C ft: F corp: ...") and its final figures.
    last=$(grep -E '^#[0-9]+' "$dir/log" | tail -n 1 || true)
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -n 1)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
    corpus=$(find "$dir/corpus" -type f | wc -l)
    findings=$(find "$dir/findings" -type f | wc -l)
    line="$target: ${seconds}s, ${runs:-?} executions, cov ${cov:-?}, ft ${ft:-?},"
    line+=" corpus $seeds -> $corpus files, $findings finding(s), exit $status"
    echo "$line"
    for finding in "$dir"/findings/*; do
        [[ -e $finding ]] && echo "   finding: $finding"
    done
    summary+=("$line")
done

echo
echo "== Summary ($run)"
printf '%s\n' "${summary[@]}"
