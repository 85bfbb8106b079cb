# The front door. Each target first installs the Debian packages that it needs and lacks.

BUILD_PACKAGES := g++ cmake ninja-build libqd-dev
TEST_PACKAGES := $(BUILD_PACKAGES) libgmp-dev libgtest-dev libgmock-dev
WINDOWS_PACKAGES := $(BUILD_PACKAGES) g++-mingw-w64-x86-64-posix
WINE_PACKAGES := $(WINDOWS_PACKAGES) wine wine64 xvfb googletest
CTEST := ctest --output-on-failure --no-tests=error --parallel $(shell nproc)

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
	cmake --build build
	$(CTEST) --test-dir build
	cmake --preset sanitize
	cmake --build build-sanitize
	$(CTEST) --test-dir build-sanitize
	cmake --preset windows -DVOK_TESTS=ON
	cmake --build build-windows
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
