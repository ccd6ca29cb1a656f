# SPDX-License-Identifier: MIT
# A thin front to the CMake presets. The two commands that matter:
#   make run    install what building needs, build the program, run it on
#               examples/students.txt
#   make test   install what testing needs too, build everything, run the
#               whole suite
# What each target needs is installed first, if missing: tools/prerequisites
# owns the list.

CMAKE ?= cmake
CTEST ?= ctest
FAILS_WERROR ?= OFF
JOBS ?= $(shell nproc 2>/dev/null || echo 4)
FUZZ_SECONDS ?= 10
PREFIX ?= /usr/local
CROSS_TARGETS ?=
RELEASE_TESTED ?= yes

# The build's progress, not make's directory chatter.
MAKEFLAGS += --no-print-directory

needs = @tools/prerequisites install $(1)

# $(call configure,PRESET): configures quietly; shows the output only when
# it fails, and this project's own notices.
define configure
	@out=$$($(CMAKE) --preset $(1) -DFAILS_WERROR=$(FAILS_WERROR) 2>&1) || \
	    { printf '%s\n' "$$out"; exit 1; }; \
	printf '%s\n' "$$out" | grep '^fails: ' || true
endef

# $(call configure_and_build,PRESET[,TARGET])
define configure_and_build
	$(call configure,$(1))
	@$(CMAKE) --build --preset $(1) -j $(JOBS) $(if $(2),--target $(2))
endef

.PHONY: all build run test test-soft test-libcxx sanitize fuzz lint cross test-windows test-wasm page test-browser install package release clean

all: build

build:
	$(call needs,build)
	$(call configure_and_build,dev,fails)

run: build
	@./build/fails < examples/students.txt

test:
	$(call needs,build test)
	$(call configure_and_build,dev)
	@$(CTEST) --preset dev -j $(JOBS)

# The whole suite with grades formed by the integer emulation.
test-soft:
	$(call needs,build test)
	$(call configure_and_build,soft)
	@$(CTEST) --preset soft -j $(JOBS)

# The whole suite built by clang against libc++, the library of macOS; its
# program must write the report of the native build.
test-libcxx:
	$(call needs,build test libcxx)
	$(call configure_and_build,libcxx)
	@$(CTEST) --preset libcxx -j $(JOBS)
	$(call configure_and_build,dev)
	@tests/same_report.sh build build-libcxx

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	$(call needs,build test sanitize)
	$(call configure_and_build,sanitize)
	@$(CTEST) --preset sanitize -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS, from the committed seeds; what it finds
# new goes to build-fuzz/corpus/, the seeds stay as they are.
fuzz:
	$(call needs,build fuzz)
	$(call configure_and_build,fuzz)
	@for t in read run; do \
	    mkdir -p build-fuzz/corpus/$$t && \
	    build-fuzz/fuzz/$${t}_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	        build-fuzz/corpus/$$t fuzz/corpus/$$t || exit 1; \
	done

# The house style, checked: clang-format on every C++ file, clang-tidy on
# each against the build that compiles it. Silent when all is clean.
lint:
	$(call needs,build test lint bench fuzz)
	$(call configure,dev)
	@tools/lint

# The program and the whole suite, cross-built for armhf, i386, s390x, arm64
# and ppc64el and run under qemu-user; each must write the native report.
cross:
	$(call needs,build test cross)
	$(call configure_and_build,dev)
	@JOBS=$(JOBS) FAILS_WERROR=$(FAILS_WERROR) tests/cross.sh build $(CROSS_TARGETS)

# The program and the whole suite, cross-built for 64-bit Windows with
# MinGW-w64 and run under Wine, headless; it must write the native report.
test-windows:
	$(call needs,build test windows)
	$(call configure_and_build,dev)
	@JOBS=$(JOBS) FAILS_WERROR=$(FAILS_WERROR) tests/cross.sh build windows

# The program and the whole suite, built for WebAssembly with emscripten,
# without SIMD128 and with it, and run under node; each must write the
# native report.
test-wasm:
	$(call needs,build test wasm)
	$(call configure_and_build,dev)
	@JOBS=$(JOBS) FAILS_WERROR=$(FAILS_WERROR) tests/cross.sh build wasm wasm-simd128

# The page, in build-page/web/page/: the program built for a browser, with
# a page that runs it on a class file; it opens from its folder.
page:
	$(call needs,build page)
	$(call configure_and_build,page,fails_page_folder)
	@echo "fails: the page is build-page/web/page/index.html"

# The page in headless Chromium, WebKit and Firefox, from its folder and
# from a server on 127.0.0.1, against the native program's reports, with
# axe-core's checks; screenshots in build-browser/.
test-browser: page
	$(call needs,build test browser)
	$(call configure_and_build,dev)
	@node --test tests/*_test.js
	@tests/browser_test.py build-page/web/page build build-browser

# emscripten's tools find their node modules where Debian puts them.
page test-browser release: export NODE_PATH = /usr/share/nodejs

# The optimised program and its manual page under PREFIX.
install:
	$(call needs,build)
	$(call configure_and_build,release)
	@$(CMAKE) --install build-release --prefix $(PREFIX)

# A Debian package of the same, in build-release/, checked by lintian; its
# time stamps are those of the sources, so the same sources give the same
# bytes.
package:
	$(call needs,build package)
	$(call configure_and_build,release)
	@cd build-release && SOURCE_DATE_EPOCH=$$(../tools/source-date-epoch) cpack > cpack.log 2>&1 || \
	    { cat cpack.log; exit 1; }
	@tools/check-package build-release/fails_*.deb

# The release in dist/: an archive for each platform, the Debian package, the
# source archive and SHA256SUMS, every platform tested first (but with
# RELEASE_TESTED=no, for a release made again to be compared with one).
release:
	$(call needs,build test package cross windows wasm page browser)
	$(call configure_and_build,dev,$(if $(filter no,$(RELEASE_TESTED)),fails fails_hard_class fails_docs))
	$(call configure_and_build,release)
	$(call configure_and_build,page,fails_page_folder)
	@JOBS=$(JOBS) FAILS_WERROR=$(FAILS_WERROR) tools/release $(if $(filter no,$(RELEASE_TESTED)),--untested) build build-release

clean:
	rm -rf build build-* dist
