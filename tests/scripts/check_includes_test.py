#!/usr/bin/env python3
"""scripts/check-includes: the repository passes, a planted wrong-way include fails."""

import os
import subprocess
import sys
import tempfile
import unittest

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(REPO, "scripts", "check-includes")

# A small tree in the shape of the repository, every include going down.
SOUND_TREE = {
    "engine/log/log.h": [],
    "engine/core/object.h": ["engine/log/log.h"],
    "engine/ui/pointer_handler.h": ["engine/core/object.h"],
    "engine/input/pointer_input.h": ["engine/ui/pointer_handler.h"],
    "engine/render_sdl/scene_renderer.h": ["engine/ui/pointer_handler.h"],
    "platform/services/service_thread.h": ["engine/core/object.h"],
    "platform/mediation/mediation_service.h": ["platform/services/service_thread.h"],
    "sdk/core/solvany_state.h": ["platform/mediation/mediation_service.h"],
    "sdk/privacy/privacy.h": ["sdk/core/solvany_state.h"],
    "sdk/ads/ads_manager.h": ["sdk/privacy/privacy.h"],
    "sdk/events/event_tracker.h": ["sdk/core/solvany_state.h"],
    "sdk/bootstrap/solvany.h": ["sdk/ads/ads_manager.h", "sdk/events/event_tracker.h"],
    "game/game_manager.h": ["sdk/ads/ads_manager.h"],
    "app/options.h": [],
    "app/window/window_front_end.h": ["game/game_manager.h"],
    "app/main.cpp": ["app/options.h", "app/window/window_front_end.h"],
    "testing/stage_world.h": ["engine/core/object.h"],
    "bench/physics/physics_bench.cpp": ["testing/stage_world.h", "raw_world.h"],
    "bench/physics/raw_world.h": [],
    "tests/game/game_test.cpp": ["game/game_manager.h", "testing/stage_world.h"],
}

# (file, include planted in it): each goes against the order.
WRONG_WAY = [
    ("engine/log/log.h", "engine/core/object.h"),  # below core
    ("engine/ui/pointer_handler.h", "engine/input/pointer_input.h"),  # ui under input
    ("engine/core/object.h", "platform/services/service_thread.h"),  # engine under platform
    ("platform/services/service_thread.h", "sdk/core/solvany_state.h"),
    ("platform/mediation/mediation_service.h", "sdk/core/solvany_state.h"),
    ("sdk/core/solvany_state.h", "sdk/bootstrap/solvany.h"),  # nothing below includes the bootstrap
    ("sdk/ads/ads_manager.h", "sdk/events/event_tracker.h"),  # siblings
    ("sdk/privacy/privacy.h", "sdk/ads/ads_manager.h"),
    ("sdk/ads/ads_manager.h", "game/game_manager.h"),
    ("game/game_manager.h", "app/options.h"),
    ("app/window/window_front_end.h", "app/options.h"),  # the executable's own options
    ("bench/physics/physics_bench.cpp", "tests/game/game_test.cpp"),  # benchmarks use testing/
    ("engine/core/object.h", "testing/stage_world.h"),
    ("engine/unplaced/thing.h", "engine/log/log.h"),  # a folder without a place
]


def write_tree(root, tree):
    for path, includes in tree.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write("#pragma once\n#include <vector>\n")
            f.writelines(f'#include "{include}"\n' for include in includes)


def run(root):
    return subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True,
                          text=True, check=False)


class CheckIncludes(unittest.TestCase):
    def test_the_repository_follows_the_order(self):
        result = run(REPO)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_a_sound_tree_passes(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, SOUND_TREE)
            result = run(root)
            self.assertEqual(result.returncode, 0, result.stdout)

    def test_each_wrong_way_include_fails_naming_its_file(self):
        for path, include in WRONG_WAY:
            with self.subTest(path=path, include=include):
                with tempfile.TemporaryDirectory() as root:
                    tree = dict(SOUND_TREE)
                    tree[path] = tree.get(path, []) + [include]
                    write_tree(root, tree)
                    result = run(root)
                    self.assertEqual(result.returncode, 1, result.stdout)
                    self.assertIn(path, result.stdout)


if __name__ == "__main__":
    unittest.main()
