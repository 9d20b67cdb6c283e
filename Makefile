# The commands of the README: `make run`, `make test`, `make package` and `make deb`.
SHELL := /bin/bash
JOBS ?= $(shell nproc)

# Every compile goes through ccache (bootstrap installs it), in one cache that every clone
# of the project on this machine shares: paths under the clone are taken relative to it and
# the working folder is left out of the key, so a fresh clone elsewhere hits what another
# compiled. Only root's build compiles; the runs as an ordinary user compile nothing.
export CMAKE_C_COMPILER_LAUNCHER := ccache
export CMAKE_CXX_COMPILER_LAUNCHER := ccache
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
export CCACHE_MAXSIZE ?= 8G

.PHONY: bootstrap build run test test-load package deb bench fuzz clean

bootstrap:
	@./scripts/bootstrap.sh

build: bootstrap
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

run: build
	@./scripts/run-hostprobe.sh build/default/pingtool/hostprobe

# Run as root, each preset's suites run a second time as an ordinary user, who meets the
# permission checks that root passes.
test: bootstrap
	cmake --preset default
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS)
	./scripts/test-as-user.sh default -j $(JOBS)
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)
	./scripts/test-as-user.sh sanitize -j $(JOBS)

# Both presets' suites three times over beside three busy loops, as on a machine that is
# busy building: a test that waits for a time instead of its event shows up here.
test-load: bootstrap
	JOBS=$(JOBS) ./scripts/test-load.sh

# The installable product: build/default/package holds setup, Setup.lst, hostprobe and
# its readme, made afresh each time since installing moves the files away.
package: bootstrap
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS) --target product_package
	@echo "Install it with: build/default/package/setup"

# The Debian package of hostprobe, from the default preset's build: build/default/deb,
# and what lintian says of it.
deb: bootstrap
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS) --target deb
	lintian --display-info build/default/deb/hostprobe_*.deb

bench: build
	@./bench/run-all.sh build/default

# Every fuzz target for FUZZ_SECONDS each (default 60), merging what reaches new code into
# the corpus in tests/fuzz/corpus; FUZZ_TARGETS names some of them (say "paths numbers").
FUZZ_SECONDS ?= 60
fuzz: bootstrap
	JOBS=$(JOBS) ./scripts/fuzz.sh $(FUZZ_SECONDS) $(FUZZ_TARGETS)

clean:
	rm -rf build
