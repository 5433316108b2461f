// SPDX-License-Identifier: BSD-2-Clause
// Debian's Chromium, headless, driven through puppeteer-core; never a browser of its own.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const CHROMIUM = process.env.QUORV_CHROMIUM || '/usr/bin/chromium';

// Launches a fresh browser with an empty profile; close() ends it and removes the profile.
export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quorv-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
           `--user-data-dir=${profile}`],
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

// The slow link the page is measured on: 1.6 Mbit/s each way with 150 ms round trips,
// Chromium's own network emulation for the page.
export async function slowLink(page) {
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {offline: false, latency: 150, downloadThroughput: 1.6e6 / 8,
                                                      uploadThroughput: 1.6e6 / 8});
  return cdp;
}
