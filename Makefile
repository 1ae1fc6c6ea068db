# A thin wrapper around CMake. `make` builds everything into build/ (programs in build/bin/);
# `make run` and `make test` first install the Debian packages that are missing.
BUILD ?= build
GENERATOR := $(if $(shell command -v ninja 2>/dev/null),Ninja,Unix Makefiles)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DPANEL_WERROR=ON
endif
ARGS ?=

.PHONY: all build run test deps bench clean

all: build

deps:
	@tools/install-deps.sh

build:
	@if [ -f $(BUILD)/CMakeCache.txt ] && ! grep -q "CMAKE_GENERATOR:INTERNAL=$(GENERATOR)" $(BUILD)/CMakeCache.txt; then \
	  rm -rf $(BUILD); fi
	cmake -S . -B $(BUILD) -G "$(GENERATOR)" $(CMAKE_FLAGS)
	cmake --build $(BUILD) --parallel

run: deps build
	$(BUILD)/bin/panel480 $(ARGS)

test: deps build
	ctest --test-dir $(BUILD) --output-on-failure --parallel $$(nproc)

bench: deps build
	bench/report.sh $(BUILD)
	bench/whole_run.sh $(BUILD)

clean:
	rm -rf $(BUILD)
