// The same transcription through the library's own Node binding: one offline recogniser on the
// given CTC model, then `tours` rounds of a fresh stream fed the whole WAV, decoded, read.
// Usage: node sherpa-node.js <node_modules> <model.onnx> <tokens.txt> <wav> <tours>
// Prints {"secondes": [...], "texte": "..."} on one line.
'use strict';
const [modules, modele, jetons, wav, tours] = process.argv.slice(2);
const sherpa = require(require('path').join(modules, 'sherpa-onnx-node'));

const reconnaisseur = new sherpa.OfflineRecognizer({
  featConfig: {sampleRate: 16000, featureDim: 80},
  modelConfig: {nemoCtc: {model: modele}, tokens: jetons, numThreads: 2, provider: 'cpu', debug: 0},
  decodingMethod: 'greedy_search',
  maxActivePaths: 4,
});
const onde = sherpa.readWave(wav);
const secondes = [];
let texte = '';
for (let i = 0; i < Number(tours); ++i) {
  const debut = process.hrtime.bigint();
  const flux = reconnaisseur.createStream();
  flux.acceptWaveform({sampleRate: onde.sampleRate, samples: onde.samples});
  reconnaisseur.decode(flux);
  texte = reconnaisseur.getResult(flux).text;
  secondes.push(Number(process.hrtime.bigint() - debut) / 1e9);
}
console.log(JSON.stringify({secondes, texte}));
