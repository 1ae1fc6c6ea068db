# A thin wrapper around CMake. `make` builds the two programs into build/bin/; `make run`,
# `make test`, `make bench`, `make install` and `make package` first install the Debian
# packages of their layer that are missing (tools/install-deps.sh), and build what they need.
# ARCH=arm64 or ARCH=armhf: a cross build for that Debian architecture, in build-ARCH, with
# Debian's cross compiler and the target's libraries (cmake/toolchains/ARCH.cmake).
ARCH ?=
ifneq ($(ARCH),)
ifeq ($(wildcard cmake/toolchains/$(ARCH).cmake),)
$(error ARCH=$(ARCH): no cmake/toolchains/$(ARCH).cmake (arm64 or armhf))
endif
BUILD ?= build-$(ARCH)
CMAKE_FLAGS += -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchains/$(ARCH).cmake
PACKAGE_LAYER = cross
endif
BUILD ?= build
PACKAGE_LAYER ?= install
PREFIX ?= /usr/local
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DPANEL_WERROR=ON
endif
ARGS ?=
PROGRAMS = panel400 panel480
# How many jobs build and test at once: JOBS=N, else make's own -jN (which GNU make shows its
# recipes in MAKEFLAGS), else ninja's choice and a test for each core, as on a large machine.
# A board of 1 GB wants make -j2: ninja's choice there runs out of memory.
JOBS ?=
jobs = $(or $(JOBS),$(patsubst -j%,%,$(filter -j%,$(MAKEFLAGS))))
PARALLEL = --parallel $(jobs)
TEST_PARALLEL = --parallel $(or $(jobs),$$(nproc))

.PHONY: all configure build run test check bench install package clean web serve

all: build

# Ninja when it is there (the first layer installs it); a build folder made with another
# generator is made anew.
configure:
	@gen=$$(command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles"); \
	if [ -f $(BUILD)/CMakeCache.txt ] && ! grep -q "CMAKE_GENERATOR:INTERNAL=$$gen" $(BUILD)/CMakeCache.txt; then \
	  rm -rf $(BUILD); fi; \
	echo cmake -S . -B $(BUILD) -G "$$gen" $(CMAKE_FLAGS); \
	cmake -S . -B $(BUILD) -G "$$gen" $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) $(PARALLEL) --target $(PROGRAMS)

# A run ended by Ctrl+C (130), SIGTERM (143) or a hang-up (129) is a run done, not a failed
# build; a program that could not run still fails (tools/run-program.sh).
run:
	@tools/install-deps.sh run
	@$(MAKE) --no-print-directory build
	tools/run-program.sh $(BUILD)/bin/panel480 $(ARGS)

# Every test; a build that found no test (GoogleTest missing) fails rather than passing empty.
test:
	@tools/install-deps.sh test
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) $(PARALLEL)
	@if command -v emcmake >/dev/null 2>&1; then $(MAKE) --no-print-directory web; \
	else echo "The page is not built (no emscripten: tools/install-deps.sh test); its tests are skipped"; fi
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error $(TEST_PARALLEL)

# The fast loop: the core's tests and those of the stand-ins' and the launcher's parts, all in
# process on the virtual clock; ctest -L names a kind, ctest -L ROOM or -R 'ROOM\.' one room.
check:
	@$(MAKE) --no-print-directory configure >/dev/null
	cmake --build $(BUILD) $(PARALLEL) --target quick_tests
	ctest --test-dir $(BUILD) -L '^(core|unit)$$' --no-tests=error $(TEST_PARALLEL)

# The page (build/web/): both programs as WebAssembly with Debian's emscripten, offline: its
# optimiser finds its modules through NODE_PATH, and the prebuilt library cache stays as it is.
# The app's icons at 192 and 512 pixels are drawn first by the native make_icons.
WEB_ENV = NODE_PATH=/usr/share/nodejs EM_FROZEN_CACHE=1
web:
	@command -v emcmake >/dev/null 2>&1 || { echo "make web needs emscripten: tools/install-deps.sh test"; exit 1; }
	@$(MAKE) --no-print-directory configure >/dev/null
	cmake --build $(BUILD) $(PARALLEL) --target make_icons
	$(BUILD)/apps/icon/make_icons $(BUILD)/web/icons 192 512
	$(WEB_ENV) emcmake cmake -S . -B $(BUILD)/web-cmake -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
	  -DPANEL_WEB_SITE=$(abspath $(BUILD))/web $(CMAKE_FLAGS)
	$(WEB_ENV) cmake --build $(BUILD)/web-cmake $(PARALLEL)

serve: web
	python3 tools/serve-web.py $(BUILD)/web $${PORT:-8000}

bench:
	@tools/install-deps.sh bench
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) $(PARALLEL) --target $(PROGRAMS) benchmarks
	bench/report.sh $(BUILD)
	bench/whole_run.sh $(BUILD)

# Into PREFIX (/usr/local unless told), under DESTDIR when it is set.
install:
	@tools/install-deps.sh install
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) $(PARALLEL) --target $(PROGRAMS) installed_files
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, in $(BUILD)/package/; with ARCH, for that architecture.
package:
	@tools/install-deps.sh $(PACKAGE_LAYER)
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) $(PARALLEL) --target $(PROGRAMS) installed_files
	cd $(BUILD) && cpack -G DEB -B package

clean:
	rm -rf $(BUILD)
