"""Sonavue for beets: judges each item's lossy past (and, on request, its
integrity) with sonavue-cli and keeps the answer as flexible attributes.

    plugins: sonavue
    pluginpath: /usr/share/sonavue/beets      (where this file's folder is)
    sonavue:
        auto: no          # judge each item on import
        command: sonavue-cli
        verify: no        # also decode every frame for damage (slower)

`beet sonavue [QUERY]` judges the matched items; then, for instance,
`beet ls sonavue_verdict:lossy` lists the lossy ones.
"""

import base64
import json
import subprocess

from beets import ui
from beets.dbcore import types
from beets.plugins import BeetsPlugin

# Paths handed to one run of the tool: an argument vector stays well under the system's limit.
BATCH = 400


def _report_key(report):
    """The file a report is about, as bytes: names that are not UTF-8 come back in file_bytes."""
    if report.get("file_bytes"):
        return base64.b64decode(report["file_bytes"])
    return report.get("file", "").encode("utf-8")


class SonavuePlugin(BeetsPlugin):
    item_types = {
        "sonavue_confidence": types.FLOAT,
        "sonavue_cutoff": types.FLOAT,
    }

    def __init__(self):
        super().__init__()
        self.config.add({"auto": False, "command": "sonavue-cli", "verify": False})
        if self.config["auto"].get(bool):
            self.import_stages = [self.imported]

    def commands(self):
        command = ui.Subcommand("sonavue", help="judge the items' lossy past (and integrity) with Sonavue")
        command.parser.add_option("--verify", action="store_true", default=False,
                                  help="also decode every frame to find damage")
        command.func = self.run
        return [command]

    def run(self, lib, opts, args):
        self.judge(lib.items(ui.decargs(args)), opts.verify or self.config["verify"].get(bool))

    def imported(self, session, task):
        self.judge(task.imported_items(), self.config["verify"].get(bool))

    def judge(self, items, verify):
        items = list(items)
        for start in range(0, len(items), BATCH):
            batch = items[start:start + BATCH]
            reports = self.reports([item.path for item in batch], verify)
            for item in batch:
                report = reports.get(item.path)
                if report is None:
                    self._log.warning("sonavue gave no report for {0}", item.path)
                    continue
                self.keep(item, report)

    def reports(self, paths, verify):
        # An argument vector, never a shell: any byte a path holds is passed as it is.
        argv = [self.config["command"].as_str(), "--db", "--json"]
        argv += ["--verify", "--verdict"] if verify else ["--quick"]
        argv += ["--"] + list(paths)
        run = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=False)
        found = {}
        for line in run.stdout.splitlines():
            try:
                report = json.loads(line)
            except ValueError:
                continue
            found[_report_key(report)] = report
        return found

    def keep(self, item, report):
        verdict = report.get("verdict") or {}
        item["sonavue_verdict"] = verdict.get("class", "failed") if report.get("ok") else "failed"
        if verdict:
            item["sonavue_confidence"] = float(verdict.get("confidence", 0))
            item["sonavue_cutoff"] = float(verdict.get("cutoffhz", 0))
            item["sonavue_source"] = verdict.get("source", "")
        integrity = report.get("integrity")
        if integrity:
            item["sonavue_integrity"] = "ok" if integrity.get("ok") else "damaged"
        item.store()
