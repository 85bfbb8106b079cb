# The front door. Each target first installs the Debian packages that it needs and lacks.

BUILD_PACKAGES := g++ cmake ninja-build libqd-dev
TEST_PACKAGES := $(BUILD_PACKAGES) libgmp-dev libgtest-dev libgmock-dev
WINDOWS_PACKAGES := $(BUILD_PACKAGES) g++-mingw-w64-x86-64-posix
WINE_PACKAGES := $(WINDOWS_PACKAGES) wine wine64 xvfb googletest locales
CTEST := ctest --output-on-failure --no-tests=error --parallel $(shell nproc)
# The test files of the transforms take up to 1.5 GB each to compile, and twice that with the sanitizers: as
# many compilers at once as the memory holds, and no more than the cores.
MEMORY_GB := $(shell awk '/^MemTotal:/ { print int($$2 / 1048576) }' /proc/meminfo)
JOBS = $(shell n=$$(( $(MEMORY_GB) * 10 / $(1) )); c=$$(nproc); [ $$n -lt 1 ] && n=1; [ $$n -gt $$c ] && n=$$c; echo $$n)

.PHONY: all example windows test bench format-check clean

all:
	@scripts/need-packages $(BUILD_PACKAGES)
	cmake --preset release -DVOK_TESTS=OFF
	cmake --build build

example: all
	rm -rf build/example
	cp -r examples build/example
	build/vok -W build/example
	@echo; echo "The probable primes k*2^n+1, as k and n, in build/example/primes.txt:"
	@tail -n +2 build/example/primes.txt

windows:
	@scripts/need-packages $(WINDOWS_PACKAGES)
	cmake --preset windows -DVOK_TESTS=OFF
	cmake --build build-windows

test: format-check
	@scripts/need-packages $(TEST_PACKAGES) $(WINE_PACKAGES)
	cmake --preset release -DVOK_TESTS=ON
	cmake --build build --parallel $(call JOBS,15)
	$(CTEST) --test-dir build
	cmake --preset sanitize
	cmake --build build-sanitize --parallel $(call JOBS,30)
	$(CTEST) --test-dir build-sanitize
	cmake --preset windows -DVOK_TESTS=ON
	cmake --build build-windows --parallel $(call JOBS,15)
	$(CTEST) --test-dir build-windows

bench:
	@scripts/need-packages $(TEST_PACKAGES)
	cmake --preset release -DVOK_TESTS=ON
	cmake --build build --target vok_bench
	build/bench/vok_bench

format-check:
	@scripts/need-packages clang-format
	scripts/format --check

clean:
	rm -rf build build-*
