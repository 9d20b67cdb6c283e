# The two commands of the README: `make run` and `make test`.
SHELL := /bin/bash
JOBS ?= $(shell nproc)

.PHONY: bootstrap build run test bench clean

bootstrap:
	@./scripts/bootstrap.sh

build: bootstrap
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

run: build
	@./scripts/run-hostprobe.sh build/default/pingtool/hostprobe

test: bootstrap
	cmake --preset default
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS)
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

bench: build
	@./bench/run-all.sh build/default

clean:
	rm -rf build
