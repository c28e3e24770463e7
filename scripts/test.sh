#!/usr/bin/env bash
# Installs what YAX needs, builds it twice and runs every test: the core under
# AddressSanitizer and UndefinedBehaviorSanitizer, the program and its window tests in
# a normal build under Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs="$(nproc)"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DYAX_SANITIZE=ON -DYAX_GUI=OFF -DYAX_BENCH=OFF
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$jobs"

# Bounded fuzzing runs (clang's libFuzzer): the receive path and the emulator, the
# options-file and phone book loaders, the GIF viewer's decoder.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYAX_GUI=OFF -DYAX_BENCH=OFF -DYAX_FUZZ=ON
cmake --build build-fuzz -j"$jobs" --target fuzz_terminal fuzz_options_file fuzz_phonebook fuzz_gif
rm -rf build-fuzz/corpus && mkdir -p build-fuzz/corpus && cp tests/fuzz/corpus/terminal/* build-fuzz/corpus/
build-fuzz/tests/fuzz/fuzz_terminal -max_total_time=60 -rss_limit_mb=2048 -artifact_prefix=build-fuzz/ build-fuzz/corpus
rm -rf build-fuzz/corpus-options && mkdir -p build-fuzz/corpus-options && cp tests/fuzz/corpus/options/* build-fuzz/corpus-options/
build-fuzz/tests/fuzz/fuzz_options_file -max_total_time=20 -rss_limit_mb=2048 -artifact_prefix=build-fuzz/ build-fuzz/corpus-options
rm -rf build-fuzz/corpus-phonebook && mkdir -p build-fuzz/corpus-phonebook && cp tests/fuzz/corpus/phonebook/* build-fuzz/corpus-phonebook/
build-fuzz/tests/fuzz/fuzz_phonebook -max_total_time=30 -rss_limit_mb=2048 -artifact_prefix=build-fuzz/ build-fuzz/corpus-phonebook
rm -rf build-fuzz/corpus-gif && mkdir -p build-fuzz/corpus-gif && cp tests/fuzz/corpus/gif/* build-fuzz/corpus-gif/
build-fuzz/tests/fuzz/fuzz_gif -max_total_time=30 -rss_limit_mb=2048 -artifact_prefix=build-fuzz/ build-fuzz/corpus-gif
cmake --build build-fuzz -j"$jobs" --target fuzz_zmodem
rm -rf build-fuzz/corpus-zmodem && mkdir -p build-fuzz/corpus-zmodem && cp tests/fuzz/corpus/zmodem/* build-fuzz/corpus-zmodem/
build-fuzz/tests/fuzz/fuzz_zmodem -max_total_time=30 -rss_limit_mb=2048 -artifact_prefix=build-fuzz/ build-fuzz/corpus-zmodem
cmake --build build-fuzz -j"$jobs" --target fuzz_bplus
rm -rf build-fuzz/corpus-bplus && mkdir -p build-fuzz/corpus-bplus && cp tests/fuzz/corpus/bplus/* build-fuzz/corpus-bplus/
build-fuzz/tests/fuzz/fuzz_bplus -max_total_time=20 -rss_limit_mb=2048 -artifact_prefix=build-fuzz/ build-fuzz/corpus-bplus
cmake --build build-fuzz -j"$jobs" --target fuzz_kermit
rm -rf build-fuzz/corpus-kermit && mkdir -p build-fuzz/corpus-kermit && cp tests/fuzz/corpus/kermit/* build-fuzz/corpus-kermit/
build-fuzz/tests/fuzz/fuzz_kermit -max_total_time=20 -rss_limit_mb=2048 -artifact_prefix=build-fuzz/ build-fuzz/corpus-kermit
