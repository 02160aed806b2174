# Front doors: `make run` and `make test`. Everything installs what it needs first.
BUILD       ?= build
BUILD_TYPE  ?= RelWithDebInfo
JOBS        ?= $(shell nproc)
PREFIX      ?= $(HOME)/Kumipo
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test bench demo install uninstall test-sanitize fuzz format clean

all: build

deps:
	@./scripts/deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Installs (as `make install` does, keeping the data already at PREFIX) and
# starts the diary from PREFIX: the diary never lives in the build tree.
run: install
	@./scripts/run.sh $(PREFIX)/Kumipo

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen LANG=C ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	QT_QPA_PLATFORM=offscreen $(BUILD)/bench/kumipo_bench

# A second program folder holding a three-month diary, started like `make run`.
demo: build
	cmake --build $(BUILD) --target kumipo_demo_folder
	@./scripts/run.sh $(BUILD)/KumipoDemo/Kumipo

# Puts the program folder at PREFIX (default ~/Kumipo); data files already there are kept.
# Also the user's launcher (~/.local/share/applications/kumipo.desktop) and icons.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)
	@./scripts/launcher.sh install $(PREFIX) $(BUILD)/icons

# Removes the launcher and the icons; the program folder at PREFIX and the diary stay.
uninstall:
	@./scripts/launcher.sh uninstall

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKUMIPO_ASAN=ON -DKUMIPO_UBSAN=ON \
	  -DKUMIPO_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && QT_QPA_PLATFORM=offscreen LANG=C \
	  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 900

# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each for FUZZ_SECONDS over
# its corpus in build-fuzz/corpus/<target>/, which starts from tests/fuzz_seeds/<target>/.
FUZZ_SECONDS ?= 60
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKUMIPO_FUZZ=ON \
	  -DKUMIPO_BENCH=OFF -DKUMIPO_ASAN=ON -DKUMIPO_UBSAN=ON $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS) --target fuzz_all
	FUZZ_SECONDS=$(FUZZ_SECONDS) ./fuzz/run.sh build-fuzz

format:
	find src tests tools bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

# The build folders hold no diary (the program folder lives at PREFIX); a
# PREFIX inside one of them is refused rather than deleted.
clean:
	@./scripts/clean.sh $(PREFIX) $(BUILD) build-sanitize build-fuzz
