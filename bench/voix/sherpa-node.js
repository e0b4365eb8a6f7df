// The same transcription through the library's own Node binding: one offline recogniser on the
// given CTC model, then one round per line read on stdin (a fresh stream fed the whole WAV,
// decoded, read), so that the caller can take its own rounds in between under the same load.
// Usage: node sherpa-node.js <node_modules> <model.onnx> <tokens.txt> <wav>
// Answers each line with {"secondes": s, "texte": "..."} on one line.
'use strict';
const [modules, modele, jetons, wav] = process.argv.slice(2);
const sherpa = require(require('path').join(modules, 'sherpa-onnx-node'));

const reconnaisseur = new sherpa.OfflineRecognizer({
  featConfig: {sampleRate: 16000, featureDim: 80},
  modelConfig: {nemoCtc: {model: modele}, tokens: jetons, numThreads: 2, provider: 'cpu', debug: 0},
  decodingMethod: 'greedy_search',
  maxActivePaths: 4,
});
const onde = sherpa.readWave(wav);

function tour() {
  const debut = process.hrtime.bigint();
  const flux = reconnaisseur.createStream();
  flux.acceptWaveform({sampleRate: onde.sampleRate, samples: onde.samples});
  reconnaisseur.decode(flux);
  const texte = reconnaisseur.getResult(flux).text;
  const secondes = Number(process.hrtime.bigint() - debut) / 1e9;
  process.stdout.write(JSON.stringify({secondes, texte}) + '\n');
}

require('readline').createInterface({input: process.stdin}).on('line', tour);
