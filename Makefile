# A thin wrapper around CMake. `make` builds everything into build/ (programs in build/bin/);
# `make run` and `make test` first install the Debian packages that are missing.
BUILD ?= build
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DPANEL_WERROR=ON
endif
ARGS ?=

.PHONY: all build run test deps bench clean web serve web-deps

all: build

deps:
	@tools/install-deps.sh

# Ninja when it is there (make deps installs it); a build folder made with another generator
# is made anew.
build:
	@gen=$$(command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles"); \
	if [ -f $(BUILD)/CMakeCache.txt ] && ! grep -q "CMAKE_GENERATOR:INTERNAL=$$gen" $(BUILD)/CMakeCache.txt; then \
	  rm -rf $(BUILD); fi; \
	echo cmake -S . -B $(BUILD) -G "$$gen" $(CMAKE_FLAGS); \
	cmake -S . -B $(BUILD) -G "$$gen" $(CMAKE_FLAGS)
	cmake --build $(BUILD) --parallel

# The page (build/web/): both programs as WebAssembly with Debian's emscripten, offline: its
# optimiser finds its modules through NODE_PATH, and the prebuilt library cache stays as it is.
WEB_ENV = NODE_PATH=/usr/share/nodejs EM_FROZEN_CACHE=1
web:
	@command -v emcmake >/dev/null 2>&1 || { echo "make web needs emscripten: tools/install-deps.sh --web"; exit 1; }
	$(WEB_ENV) emcmake cmake -S . -B $(BUILD)/web-cmake -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
	  -DPANEL_WEB_SITE=$(abspath $(BUILD))/web $(CMAKE_FLAGS)
	$(WEB_ENV) cmake --build $(BUILD)/web-cmake --parallel

serve: web
	python3 tools/serve-web.py $(BUILD)/web $${PORT:-8000}

web-deps:
	@tools/install-deps.sh --web

run: deps build
	$(BUILD)/bin/panel480 $(ARGS)

test: deps web-deps build web
	ctest --test-dir $(BUILD) --output-on-failure --parallel $$(nproc)

bench: deps build
	bench/report.sh $(BUILD)
	bench/whole_run.sh $(BUILD)

clean:
	rm -rf $(BUILD)
