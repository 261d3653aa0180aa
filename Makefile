# Two commands on a fresh machine: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps test-deps bench-deps package-deps package screenshots-deps screenshots configure build run test bench clean sanitize-deps sanitize fuzz

all: build

# Each task installs what it needs: the program's packages for `make run`, GoogleTest for
# `make test`, the benchmark library for `make bench`.
deps:
	@sh scripts/setup-deps.sh program

test-deps:
	@sh scripts/setup-deps.sh tests

bench-deps:
	@sh scripts/setup-deps.sh bench

$(BUILD_DIR)/build.ninja: | deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The configurations, settings and language files of `make run` live in workspace/, so that
# `make clean` never deletes them.
WORKSPACE ?= $(CURDIR)/workspace

run: build
	ORDALIS_WORKSPACE="$(WORKSPACE)" $(BUILD_DIR)/dist/ordalis

# The configuration is run again, so that a build first made by `make run` finds GoogleTest.
test: test-deps configure
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j $(JOBS)
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# Every benchmark, then the speed goals: instructions under callgrind (repeatable) and, on the last
# lines, the wall-time ratios (min and median of three runs) with PASS or FAIL.
bench: bench-deps configure
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j $(JOBS)
	@for b in $(BUILD_DIR)/bench/bench_*; do [ "$$b" = $(BUILD_DIR)/bench/bench_goals ] || \
		{ echo "== $$b"; QT_QPA_PLATFORM=offscreen $$b; }; done
	@if command -v valgrind >/dev/null; then echo "== instructions"; sh bench/instructions.sh $(BUILD_DIR); fi
	@echo "== goals"; sh bench/fleet.sh $(BUILD_DIR); sh bench/startup.sh $(BUILD_DIR); \
		QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/bench/bench_goals

# Sanitized build (gcc, AddressSanitizer + UndefinedBehaviorSanitizer): the whole test suite, then
# ordalis-cli over generated configurations. Any sanitizer report fails the run, leaks included:
# what Qt keeps to the end of the program stays reachable, so LeakSanitizer reports only our own.
ASAN_DIR ?= build-asan
SWEEP_COUNT ?= 300
SANITIZER_FLAGS = -O1 -g1 -DNDEBUG
SANITIZER_ENV = QT_QPA_PLATFORM=offscreen \
	ASAN_OPTIONS=halt_on_error=1:print_stacktrace=1:detect_leaks=1:exitcode=86:strict_string_checks=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=87

# Fuzz targets (clang, libFuzzer), each run for FUZZ_SECONDS from a copy of its seed corpus.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60

sanitize-deps:
	@sh scripts/setup-deps.sh sanitize

sanitize: test-deps sanitize-deps
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		"-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$(SANITIZER_FLAGS)" -DORDALIS_SANITIZE=ON -DORDALIS_BUILD_BENCH=OFF
	cmake --build $(ASAN_DIR) -j $(JOBS)
	$(SANITIZER_ENV) ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS)
	$(SANITIZER_ENV) sh scripts/cli-sweep.sh $(ASAN_DIR) $(SWEEP_COUNT)

fuzz: deps sanitize-deps
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		"-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$(SANITIZER_FLAGS)" -DORDALIS_FUZZ=ON \
		-DORDALIS_BUILD_TESTS=OFF -DORDALIS_BUILD_BENCH=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_all
	sh scripts/run-fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

# The pictures of the windows in docs/, drawn by one program with a sample configuration: under a
# virtual X display when xvfb-run is there (installed here on Debian/Ubuntu), offscreen otherwise.
screenshots-deps:
	@sh scripts/setup-deps.sh screenshots || echo "screenshots: no virtual display, the offscreen platform draws them"

screenshots: screenshots-deps configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target ordalis-screenshots
	@if command -v xvfb-run >/dev/null 2>&1; then \
		xvfb-run -a -s "-screen 0 1280x1024x24" $(BUILD_DIR)/tools/ordalis-screenshots docs; \
	else \
		QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/tools/ordalis-screenshots docs; \
	fi
	QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/tools/ordalis-screenshots --write-sample data/sample/Example

# The .deb and .tar.gz packages in $(BUILD_DIR)/packages, the .deb checked.
package-deps:
	@sh scripts/setup-deps.sh package

package: package-deps build
	cd $(BUILD_DIR) && cpack -G "DEB;TGZ"
	sh scripts/check-package.sh $(BUILD_DIR)/packages/ordalis_*.deb

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR)
