#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Turns the text sources under assets/ into the runtime content tree.

Source paths mirror content paths:
  assets/art/<path>.svg            -> <content>/<path>.png   (rasterised with rsvg-convert)
  assets/art/variants.json, assets/art/variants/*.json -> numbered and colour variants of the SVG templates
  assets/layouts/<path>.csb.json   -> <content>/<path>.csb   (validated, copied)
  assets/particles/<path>.plist.json -> <content>/<path>.plist (validated, copied)
  assets/sounds/*.json             -> <content>/<path>.mp3   (synthesised, encoded with lame)
  assets/art/sizes.json            -> more sizes of listed drawings: <path>/<N>.png, and the
                                      drawing itself as <path>.svg (the desktop icons)
  <content>/content.index          -> every file of the tree and its size, for the game's check

Only outputs whose inputs changed are rebuilt: a cache in the work folder keeps a hash of
what produced every output. art/parts holds shared drawings pulled in with
<!-- include: parts/NAME.svg key=value ... --> (every drawing sees the colours
of art/palette.json as ${name}; a part may declare
<!-- defaults: key=value ... --> for its ${key} variables), art/templates the variant templates; neither
produces pictures by itself.
"""

import argparse
import concurrent.futures as futures
import hashlib
import json
import os
import re
import shutil
import string
import subprocess
import sys
import time

import synth
import validate

TOOLS_DIR = os.path.dirname(os.path.abspath(__file__))
INCLUDE_RE = re.compile(r"<!--\s*include:\s*(\S+)((?:\s+[A-Za-z_][A-Za-z0-9_]*=\S+)*)\s*-->")
SVG_BODY_RE = re.compile(r"<svg\b[^>]*>(.*)</svg>", re.S)
DEFAULTS_RE = re.compile(r"<!--\s*defaults:((?:\s+[A-Za-z_][A-Za-z0-9_]*=\S+)*)\s*-->")


def sha1(*parts):
    h = hashlib.sha1()
    for p in parts:
        h.update(p if isinstance(p, bytes) else p.encode("utf-8"))
        h.update(b"\0")
    return h.hexdigest()


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def parse_pairs(text):
    return dict(pair.split("=", 1) for pair in text.split())


class Art:
    """Expands includes and template variables of the SVG sources."""

    def __init__(self, art_dir):
        self.art_dir = art_dir
        palette_path = os.path.join(art_dir, "palette.json")
        self.palette = {}
        if os.path.exists(palette_path):
            with open(palette_path, encoding="utf-8") as f:
                self.palette = json.load(f)

    def expand(self, text, variables, depth=0):
        if depth > 8:
            raise ValueError("include nesting too deep")

        def include(match):
            rel = string.Template(match.group(1)).substitute(variables)
            args = match.group(2)
            part = read_text(os.path.join(self.art_dir, rel))
            defaults = DEFAULTS_RE.search(part)
            inner_vars = dict(self.palette)
            inner_vars.update(parse_pairs(defaults.group(1)) if defaults else {})
            inner_vars.update(variables)
            inner_vars.update(parse_pairs(args))
            body = SVG_BODY_RE.search(part)
            if not body:
                raise ValueError(f"{rel}: not an <svg> document")
            return self.expand(body.group(1), inner_vars, depth + 1)

        text = INCLUDE_RE.sub(include, text)
        defaults = DEFAULTS_RE.search(text)
        if depth == 0:
            own = parse_pairs(defaults.group(1)) if defaults else {}
            variables = {**self.palette, **own, **variables}
        text = string.Template(text).safe_substitute(variables)
        left = re.search(r"\$\{?[A-Za-z_]", text)
        if left and depth == 0:
            raise ValueError(f"unresolved template variable near {text[left.start():left.start() + 30]!r}")
        return text

    def jobs(self):
        """Yields (output rel path .png, final svg text, source description)."""
        for root, dirs, files in os.walk(self.art_dir):
            rel_root = os.path.relpath(root, self.art_dir)
            if rel_root.split(os.sep)[0] in ("parts", "templates"):
                dirs[:] = []
                continue
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(".svg"):
                    continue
                src = os.path.join(root, name)
                rel = os.path.normpath(os.path.join(rel_root, name[:-4] + ".png"))
                yield rel, self.expand(read_text(src), {}), src
        # variants.json, then every variants/*.json: one list of groups each, so each step's
        # content keeps its numbered items in a file of its own.
        variant_files = [os.path.join(self.art_dir, "variants.json")]
        variants_dir = os.path.join(self.art_dir, "variants")
        if os.path.isdir(variants_dir):
            variant_files += [os.path.join(variants_dir, n) for n in sorted(os.listdir(variants_dir))
                              if n.endswith(".json")]
        for variants_path in variant_files:
            if not os.path.exists(variants_path):
                continue
            with open(variants_path, encoding="utf-8") as f:
                groups = json.load(f)
            for group in groups:
                template_src = os.path.join(self.art_dir, group["template"])
                template = read_text(template_src)
                common = group.get("vars", {})
                for item in group["items"]:
                    variables = {**common, **{k: str(v) for k, v in item.items()}}
                    rel = string.Template(group["out"]).substitute(variables)
                    yield rel, self.expand(template, variables), template_src


def rasterise(svg_path, png_path, size=None):
    scale = ["-w", str(size), "-h", str(size)] if size else []
    result = subprocess.run(["rsvg-convert", *scale, "-o", png_path, svg_path],
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"rsvg-convert failed for {svg_path}: {result.stderr.strip()}")
    if result.stderr.strip():
        # librsvg reports unknown elements and bad references on stderr without failing.
        raise RuntimeError(f"rsvg-convert warned for {svg_path}: {result.stderr.strip()}")


def encode_sound(name, recipe, wav_path, mp3_path):
    synth.write_wav(wav_path, synth.render(recipe))
    bitrate = str(recipe.get("bitrate", 64))
    result = subprocess.run(["lame", "--quiet", "-b", bitrate, "-m", "m", wav_path, mp3_path],
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"lame failed for {name}: {result.stderr.strip()}")


class Builder:
    def __init__(self, assets, out, work, jobs):
        self.assets = assets
        self.out = out
        self.work = work
        self.jobs = jobs
        self.cache_path = os.path.join(work, "cache.json")
        try:
            with open(self.cache_path, encoding="utf-8") as f:
                self.cache = json.load(f)
        except (OSError, ValueError):
            self.cache = {}
        self.new_cache = {}
        self.built = 0

    def up_to_date(self, rel, digest):
        self.new_cache[rel] = digest
        return self.cache.get(rel) == digest and os.path.exists(os.path.join(self.out, rel))

    def out_path(self, rel):
        path = os.path.join(self.out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        return path

    def build_art(self, pool):
        art = Art(os.path.join(self.assets, "art"))
        pending = []
        seen = {}
        for rel, svg, src in art.jobs():
            if rel in seen:
                raise ValueError(f"{rel} is produced by both {seen[rel]} and {src}")
            seen[rel] = src
            if self.up_to_date(rel, sha1("art", svg)):
                continue
            svg_path = os.path.join(self.work, "svg", rel[:-4] + ".svg")
            os.makedirs(os.path.dirname(svg_path), exist_ok=True)
            with open(svg_path, "w", encoding="utf-8") as f:
                f.write(svg)
            pending.append((rel, pool.submit(rasterise, svg_path, self.out_path(rel))))
        pending += self.build_sizes(pool, art)
        return pending

    def build_sizes(self, pool, art):
        """Square drawings wanted at several sizes (the desktop icons): art/sizes.json maps an
        SVG source to its pixel sizes."""
        sizes_path = os.path.join(self.assets, "art", "sizes.json")
        if not os.path.exists(sizes_path):
            return []
        with open(sizes_path, encoding="utf-8") as f:
            wanted = json.load(f)
        pending = []
        for src_rel, sizes in sorted(wanted.items()):
            svg = art.expand(read_text(os.path.join(self.assets, "art", src_rel)), {})
            stem = src_rel[: -len(".svg")]
            if not self.up_to_date(stem + ".svg", sha1("svg", svg)):
                with open(self.out_path(stem + ".svg"), "w", encoding="utf-8") as f:
                    f.write(svg)
                self.built += 1
            for size in sizes:
                rel = f"{stem}/{size}.png"
                if self.up_to_date(rel, sha1("sized", str(size), svg)):
                    continue
                pending.append((rel, pool.submit(rasterise, self.out_path(stem + ".svg"),
                                                 self.out_path(rel), size)))
        return pending

    def build_sounds(self, pool):
        # sounds.json holds the shared sounds; every other sounds/*.json those of one screen.
        sounds_dir = os.path.join(self.assets, "sounds")
        recipes = {}
        for name in ["sounds.json"] + sorted(n for n in os.listdir(sounds_dir)
                                             if n.endswith(".json") and n != "sounds.json"):
            with open(os.path.join(sounds_dir, name), encoding="utf-8") as f:
                for rel, recipe in json.load(f).items():
                    if rel in recipes:
                        raise RuntimeError(f"sound {rel} has two recipes ({name})")
                    recipes[rel] = recipe
        synth_code = read_text(os.path.join(TOOLS_DIR, "synth.py"))
        pending = []
        for rel, recipe in sorted(recipes.items()):
            if self.up_to_date(rel, sha1("sound", json.dumps(recipe, sort_keys=True), synth_code)):
                continue
            wav_path = os.path.join(self.work, "wav", rel[:-4] + ".wav")
            os.makedirs(os.path.dirname(wav_path), exist_ok=True)
            pending.append((rel, pool.submit(encode_sound, rel, recipe, wav_path, self.out_path(rel))))
        return pending

    def copy_json(self, kind, suffix, check):
        """Validates and copies assets/<kind>/<rel>.json to <content>/<rel>; returns the rel paths."""
        src_dir = os.path.join(self.assets, kind)
        produced = []
        for root, _, files in os.walk(src_dir):
            for name in sorted(files):
                if not name.endswith(suffix + ".json"):
                    continue
                src = os.path.join(root, name)
                rel = os.path.relpath(src, src_dir)[: -len(".json")]
                raw = read_text(src)
                try:
                    doc = json.loads(raw)
                except ValueError as e:
                    raise ValueError(f"{src}: not JSON: {e}") from e
                check(doc, src)
                produced.append((rel, doc))
                if self.up_to_date(rel, sha1(kind, raw)):
                    continue
                with open(self.out_path(rel), "w", encoding="utf-8") as f:
                    f.write(raw)
                self.built += 1
        return produced

    def run(self):
        os.makedirs(self.work, exist_ok=True)
        started = time.monotonic()
        errors = []
        with futures.ThreadPoolExecutor(max_workers=self.jobs) as pool:
            pending = self.build_art(pool) + self.build_sounds(pool)
            particles = self.copy_json("particles", ".plist", validate.check_particle)
            layouts = self.copy_json("layouts", ".csb", validate.check_layout)
            for rel, job in pending:
                try:
                    job.result()
                    self.built += 1
                except Exception as e:  # collect every failure, then report them together
                    errors.append(str(e))
                    del self.new_cache[rel]  # so that the next build retries it
        # Cross-file references can only be checked once every picture exists.
        resolver = validate.Resolver(self.out)
        for rel, doc in particles:
            errors += validate.particle_references(doc, rel, resolver)
        for rel, doc in layouts:
            errors += validate.layout_references(doc, rel, resolver)
        stale = [rel for rel in self.cache if rel not in self.new_cache]
        for rel in stale:
            path = os.path.join(self.out, rel)
            if os.path.exists(path):
                os.remove(path)
        if errors:
            for e in errors:
                print("content: " + e, file=sys.stderr)
            self.save_cache()
            return 1
        self.save_cache()
        self.write_index()
        print(f"content: {self.built} rebuilt, {len(self.new_cache)} total, "
              f"{time.monotonic() - started:.1f} s")
        return 0

    def write_index(self):
        """content.index: the game checks the tree against it before it loads anything."""
        lines = []
        for root, dirs, files in os.walk(self.out):
            dirs.sort()
            for name in sorted(files):
                path = os.path.join(root, name)
                rel = os.path.relpath(path, self.out).replace(os.sep, "/")
                if rel != "content.index":
                    lines.append(f"{os.path.getsize(path)} {rel}\n")
        tmp = os.path.join(self.out, "content.index.tmp")
        with open(tmp, "w", encoding="utf-8", newline="\n") as f:
            f.write("encore-content 1\n" + "".join(lines))
        os.replace(tmp, os.path.join(self.out, "content.index"))

    def save_cache(self):
        tmp = self.cache_path + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            json.dump(self.new_cache, f, indent=0, sort_keys=True)
        os.replace(tmp, self.cache_path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--stamp")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args()
    for tool in ("rsvg-convert", "lame"):
        if shutil.which(tool) is None:
            print(f"content: {tool} is missing (scripts/install-deps.sh installs it)", file=sys.stderr)
            return 1
    try:
        status = Builder(args.assets, args.out, args.work, args.jobs).run()
    except (ValueError, OSError) as e:
        print(f"content: {e}", file=sys.stderr)
        return 1
    if status == 0 and args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as f:
            f.write("ok\n")
    return status


if __name__ == "__main__":
    sys.exit(main())
