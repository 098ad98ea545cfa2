// Exports report fixtures with quorvane-cli and opens the exported folder in Chromium, with
// the few questions the tests ask of the two frames (what is shown, what is selected).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const repoRoot = path.resolve(here, '../..');
const cliPath = path.resolve(repoRoot, process.env.QUORVANE_CLI || 'build/bin/quorvane-cli');
const chromiumPath = process.env.QUORVANE_CHROMIUM || '/usr/bin/chromium';

export const LANGUAGES = [1033, 1031, 1036, 1041, 2052, 3082];

// A failing expectation waits this long for the other frame before it says what it saw instead.
const FRAME_WAIT_MS = 5000;

const temporaryFolders = [];

function makeTemporaryFolder(prefix) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  temporaryFolders.push(folder);
  return folder;
}

export function removeTemporaryFolders() {
  for (const folder of temporaryFolders.splice(0)) {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

export function fixturePath(name) {
  return path.join(repoRoot, 'tests/fixtures/reports', name);
}

// Runs `quorvane-cli html FIXTURE --output DIR [--lang ID]` and returns DIR.
export function exportReport(fixture, language) {
  const folder = makeTemporaryFolder('quorvane-view-');
  const args = ['html', fixturePath(fixture), '--output', folder];
  if (language !== undefined) {
    args.push('--lang', String(language));
  }
  const run = spawnSync(cliPath, args, { encoding: 'utf8' });
  if (run.error) {
    throw new Error(`cannot run ${cliPath}: ${run.error.message}`);
  }
  const what = `quorvane-cli ${args.slice(0, 2).join(' ')} ${args.slice(4).join(' ')}`.trim();
  assert.equal(run.status, 0, `${what} exited with ${run.status}: ${run.stderr}`);
  assert.ok(fs.existsSync(path.join(folder, 'index.html')), `${what} wrote no index.html`);
  return folder;
}

export async function launchBrowser() {
  const profile = makeTemporaryFolder('quorvane-chromium-');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  context.setDefaultTimeout(FRAME_WAIT_MS);
  return context;
}

// In-page: the ids of the tree entries painted as selected (white text on a blue ground).
function selectedEntryIds() {
  const channels = (colour) => (colour.match(/[\d.]+/g) || []).map(Number);
  return Array.from(document.querySelectorAll('a[id]'))
    .filter((a) => {
      const style = getComputedStyle(a);
      const [r, g, b] = channels(style.color);
      const [br, bg, bb, alpha] = channels(style.backgroundColor);
      const white = r === 255 && g === 255 && b === 255;
      const blue = alpha !== 0 && bb > br && bb > bg;
      return white && blue;
    })
    .map((a) => a.id);
}

// In-page: the ids of the report sections the user can see.
function visibleSectionIds() {
  return Array.from(document.querySelectorAll('.report'))
    .filter((section) => section.getClientRects().length > 0)
    .map((section) => section.id);
}

export class Viewer {
  static async open(context, folder) {
    const page = await context.newPage();
    const viewer = new Viewer(page);
    await page.goto(pathToFileURL(path.join(folder, 'index.html')).href, { waitUntil: 'load' });
    viewer.sidebar = page.frame({ name: 'SIDEBAR' });
    viewer.report = page.frame({ name: 'REPORT' });
    const frames = page.frames().map((frame) => `${frame.name()}=${frame.url()}`);
    assert.ok(viewer.sidebar && viewer.report, `no SIDEBAR and REPORT frames: ${frames.join(', ')}`);
    await viewer.waitForSelection('Summary', 'when the tree has loaded');
    return viewer;
  }

  constructor(page) {
    this.page = page;
    this.dialogs = [];
    this.errors = [];
    page.on('dialog', (dialog) => {
      this.dialogs.push(`${dialog.type()}: ${dialog.message()}`);
      dialog.dismiss().catch(() => {});
    });
    page.on('pageerror', (error) => this.errors.push(`script error: ${error.message}`));
    page.on('console', (message) => {
      if (message.type() === 'error') {
        this.errors.push(`console: ${message.text()} (${message.location().url})`);
      }
    });
  }

  async close() {
    await this.page.close();
  }

  // Script errors and failed loads (a missing picture, say) in any frame.
  assertNoErrors() {
    assert.deepEqual(this.errors, [], 'errors in the viewer pages');
  }

  get parentOfFrames() {
    return this.sidebar.parentFrame();
  }

  async element(frame, id) {
    const handle = await frame.evaluateHandle((elementId) => document.getElementById(elementId), id);
    const element = handle.asElement();
    assert.ok(element, `no element with id ${JSON.stringify(id)} in ${frame.name()}`);
    return element;
  }

  async treeEntries() {
    return this.sidebar.evaluate(() =>
      Array.from(document.querySelectorAll('a[data-report]')).map((a) => ({
        id: a.id,
        label: a.textContent.trim(),
        title: a.getAttribute('title'),
        report: a.dataset.report,
        branch: a.dataset.branch || null,
        inBranch: a.closest('.branch') ? a.closest('.branch').id : null,
      })),
    );
  }

  // The leaves of one branch in tree order, or null when the branch is not there.
  async branchLeaves(branch) {
    return this.sidebar.evaluate((branchId) => {
      const element = document.getElementById(branchId);
      if (!element || !element.classList.contains('branch')) {
        return null;
      }
      return Array.from(element.querySelectorAll('a[data-report]')).map((a) => ({
        id: a.id,
        label: a.textContent.trim(),
        report: a.dataset.report,
      }));
    }, branch);
  }

  async branchState(branch) {
    return this.sidebar.evaluate((branchId) => {
      const element = document.getElementById(branchId);
      const icon = document.getElementById('I' + branchId);
      return {
        shown: !!element && getComputedStyle(element).display !== 'none',
        icon: icon ? new URL(icon.src).pathname.split('/').pop() : null,
      };
    }, branch);
  }

  async openBranch(branch) {
    if (!(await this.branchState(branch)).shown) {
      await (await this.element(this.sidebar, 'I' + branch)).click();
    }
  }

  async closeBranch(branch) {
    if ((await this.branchState(branch)).shown) {
      await (await this.element(this.sidebar, 'I' + branch)).click();
    }
  }

  async selectedEntries() {
    return this.sidebar.evaluate(selectedEntryIds);
  }

  async visibleSections() {
    return this.report.evaluate(visibleSectionIds);
  }

  async entryColours(id) {
    return this.sidebar.evaluate((entryId) => {
      const style = getComputedStyle(document.getElementById(entryId));
      return { color: style.color, background: style.backgroundColor };
    }, id);
  }

  async waitForSection(id, when) {
    try {
      await this.report.waitForFunction(
        (sectionId) => {
          const shown = Array.from(document.querySelectorAll('.report')).filter(
            (section) => section.getClientRects().length > 0,
          );
          return shown.length === 1 && shown[0].id === sectionId;
        },
        id,
        { timeout: FRAME_WAIT_MS },
      );
    } catch {
      assert.fail(
        `${when}: expected only section ${JSON.stringify(id)} shown, ` +
          `shown: ${JSON.stringify(await this.visibleSections())}`,
      );
    }
  }

  async waitForSelection(id, when) {
    try {
      await this.sidebar.waitForFunction(
        (entryId) => {
          const entry = document.getElementById(entryId);
          if (!entry) {
            return false;
          }
          const style = getComputedStyle(entry);
          return style.color === 'rgb(255, 255, 255)' && style.backgroundColor !== 'rgba(0, 0, 0, 0)';
        },
        id,
        { timeout: FRAME_WAIT_MS },
      );
    } catch {
      assert.fail(
        `${when}: expected tree entry ${JSON.stringify(id)} selected, ` +
          `selected: ${JSON.stringify(await this.selectedEntries())}`,
      );
    }
    assert.deepEqual(await this.selectedEntries(), [id], `${when}: the only entry selected`);
  }

  async sectionText(id) {
    return this.report.evaluate((sectionId) => {
      const section = document.getElementById(sectionId);
      return section ? section.textContent : null;
    }, id);
  }
}

// Opens the fixture's export, runs `body` on it, then asks for a clean console.
export async function withViewer(context, fixture, body, language) {
  const viewer = await Viewer.open(context, exportReport(fixture, language));
  try {
    await body(viewer);
    viewer.assertNoErrors();
  } finally {
    await viewer.close();
  }
}
