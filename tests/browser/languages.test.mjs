// Every UI language renders the same report with the same structure, its own labels and no
// placeholder left unfilled.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { LANGUAGES, Viewer, exportReport, launchBrowser, removeTemporaryFolders } from './viewer.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  removeTemporaryFolders();
});

// In-page: what ties the frames together, independent of the wording.
function structure() {
  return {
    ids: Array.from(document.body.querySelectorAll('[id]')).map((element) => element.id),
    links: Array.from(document.body.querySelectorAll('a')).map((a) =>
      [a.getAttribute('href'), a.dataset.report, a.dataset.tree, a.dataset.branch, a.getAttribute('onclick')].join('|'),
    ),
    icons: Array.from(document.body.querySelectorAll('img')).map((img) => img.getAttribute('src')),
  };
}

async function render(language) {
  const viewer = await Viewer.open(browser, exportReport('full.xml', language));
  try {
    const result = {};
    for (const frame of [viewer.sidebar, viewer.report]) {
      result[frame.name()] = {
        structure: await frame.evaluate(structure),
        html: await frame.evaluate(() => document.body.innerHTML),
        text: await frame.evaluate(() => document.body.innerText),
      };
    }
    viewer.assertNoErrors();
    return result;
  } finally {
    await viewer.close();
  }
}

describe('languages', () => {
  let english;
  before(async () => {
    english = await render(1033);
  });

  for (const language of LANGUAGES) {
    it(`${language}: full.xml with the structure of 1033 and every label filled`, async () => {
      const shown = language === 1033 ? english : await render(language);
      for (const frame of ['SIDEBAR', 'REPORT']) {
        assert.ok(!shown[frame].html.includes('@@'), `${frame}: a placeholder left in ${language}`);
        assert.deepEqual(shown[frame].structure, english[frame].structure, `${frame}: ids and links`);
      }
      if (language !== 1033) {
        assert.notEqual(shown.SIDEBAR.text, english.SIDEBAR.text, 'tree labels in the language, not English');
      }
    });
  }
});
