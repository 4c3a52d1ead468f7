#!/bin/sh
# Makes the link trees of platform/fakes/link_tree.h on the Linux side of a Wine prefix, where
# Wine sees them as symbolic links it did not make itself.
#     make-link-trees.sh <folder> <name>...
set -eu
folder="$1"
shift
for name in "$@"; do
    tree="$folder/$name"
    rm -rf "$tree"
    mkdir -p "$tree/target" "$tree/links/sub"
    printf keep >"$tree/target/keep.txt"
    printf keep >"$tree/target-file.txt"
    printf plain >"$tree/links/plain.txt"
    ln -s ../target "$tree/links/folder-link"
    ln -s ../target-file.txt "$tree/links/file-link"
    ln -s ../../target "$tree/links/sub/deep-link"
done
