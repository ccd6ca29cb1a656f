# A thin front to the CMake presets: `make`, `make run`, `make test`.

CMAKE ?= cmake
CTEST ?= ctest
FAILS_WERROR ?= OFF
JOBS ?= 4
FUZZ_SECONDS ?= 10
PREFIX ?= /usr/local

# $(call configure_and_build,PRESET)
define configure_and_build
	$(CMAKE) --preset $(1) -DFAILS_WERROR=$(FAILS_WERROR) >/dev/null
	$(CMAKE) --build --preset $(1) -j $(JOBS)
endef

.PHONY: all build run test test-soft test-libcxx sanitize fuzz lint cross install package clean

all: build

build:
	$(call configure_and_build,dev)

run: build
	./build/fails < examples/students.txt

test: build
	$(CTEST) --preset dev -j $(JOBS)

# The whole suite with grades formed by the integer emulation.
test-soft:
	$(call configure_and_build,soft)
	$(CTEST) --preset soft -j $(JOBS)

# The whole suite built by clang against libc++, the library of macOS.
test-libcxx:
	$(call configure_and_build,libcxx)
	$(CTEST) --preset libcxx -j $(JOBS)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	$(call configure_and_build,sanitize)
	$(CTEST) --preset sanitize -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS, from the committed seeds; what it finds
# new goes to build-fuzz/corpus/, the seeds stay as they are.
fuzz:
	$(call configure_and_build,fuzz)
	for t in read run; do \
	    mkdir -p build-fuzz/corpus/$$t && \
	    build-fuzz/fuzz/$${t}_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	        build-fuzz/corpus/$$t fuzz/corpus/$$t || exit 1; \
	done

# The program and the whole suite, cross-built for armhf, i386, s390x, arm64
# and ppc64el and run under qemu-user; each must write the native report.
cross: build
	JOBS=$(JOBS) FAILS_WERROR=$(FAILS_WERROR) tests/cross.sh build $(CROSS_TARGETS)

# The house style, checked: clang-format on every C++ file, clang-tidy on
# each against the build that compiles it.
lint: build
	clang-format --dry-run --Werror $$(find src tests bench fuzz -name '*.cpp' -o -name '*.h')
	clang-tidy -p build --quiet src/*.cpp tests/*.cpp
	$(CMAKE) --preset fuzz >/dev/null
	clang-tidy -p build-fuzz --quiet fuzz/*.cpp
	$(CMAKE) --preset release -DFAILS_BENCH=ON >/dev/null
	clang-tidy -p build-release --quiet bench/*.cpp

# The optimised program and its manual page under PREFIX.
install:
	$(call configure_and_build,release)
	$(CMAKE) --install build-release --prefix $(PREFIX)

# A Debian package of the same, in build-release/.
package:
	$(call configure_and_build,release)
	cd build-release && cpack

clean:
	rm -rf build build-*
