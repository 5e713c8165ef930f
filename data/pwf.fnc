' Ondrel parameter-variable waveforms.
' Each definition line: name"parameters"extra constants"template"number
' Parameters: name|min|max|step|default, up to five. The template is an
' expression over x, which runs from 0 to just below 1 over the memory;
' its values -1..1 cover the whole code range.
PWF Ondrel parameter-variable waveforms
VER=1.00
NUM=24
[definition]
Sine"Cycle|0|1000|0.1|1|Phi|-360|360|1|0|Ampl|0|1|0.01|1|""ampl*sin(2*pi*cycle*x+phi*pi/180)"0
Damped sine"Cycle|0|1000|0.1|5|Decay|0|100|0.1|5|Ampl|0|1|0.01|1|""ampl*exp(-decay*x)*sin(2*pi*cycle*x)"1
Growing sine"Cycle|0|1000|0.1|5|Rise|0|100|0.1|5|Ampl|0|1|0.01|1|""ampl*(1-exp(-rise*x))*sin(2*pi*cycle*x)"2
Gaussian pulse"Center|0|1|0.001|0.5|Width|0.001|1|0.001|0.1|Ampl|-1|1|0.01|1|""ampl*exp(-(((x-center)/width)^2)/2)"3
Sinc"Zeros|1|500|1|10|Center|0|1|0.001|0.5|Ampl|-1|1|0.01|1|"t0=0;"ampl*(sin(2*pi*zeros*(x-center))+(x==center))/(2*pi*zeros*(x-center)+(x==center))"4
Exponential rise"Rate|0|100|0.1|5|Ampl|-1|1|0.01|1|""ampl*(1-exp(-rate*x))"5
Exponential decay"Rate|0|100|0.1|5|Ampl|-1|1|0.01|1|""ampl*exp(-rate*x)"6
Square with duty"Cycle|0|1000|0.1|1|Duty|0|100|1|50|Ampl|0|1|0.01|1|""ampl*sqw(2*pi*cycle*x,duty,0)"7
Trapezoid"Cycle|0|1000|0.1|1|Duty|0|100|1|50|Edge|0|50|0.1|10|Ampl|0|1|0.01|1|""ampl*sqw(2*pi*cycle*x,duty,edge)"8
Triangle"Cycle|0|1000|0.1|1|Symmetry|1|99|1|50|Ampl|0|1|0.01|1|""ampl*tri(2*pi*cycle*x,symmetry/100)"9
AM"Carrier|0|2000|1|50|Modulation|0|200|0.1|2|Depth|0|1|0.01|0.5|""(1+depth*sin(2*pi*modulation*x))*sin(2*pi*carrier*x)/(1+depth)"10
FM"Carrier|0|2000|1|20|Modulation|0|200|0.1|2|Index|0|100|0.1|5|""sin(2*pi*carrier*x+index*sin(2*pi*modulation*x))"11
Linear sweep"Start|0|1000|0.1|1|Stop|0|1000|0.1|20|Ampl|0|1|0.01|1|""ampl*sin(2*pi*(start*x+(stop-start)*x^2/2))"12
Half-wave rectified sine"Cycle|0|1000|0.1|2|Ampl|0|1|0.01|1|""ampl*max(sin(2*pi*cycle*x),0)"13
Full-wave rectified sine"Cycle|0|1000|0.1|2|Ampl|0|1|0.01|1|""ampl*sqr(sin(2*pi*cycle*x)^2)"14
Sawtooth"Cycle|0|1000|0.1|2|Ampl|0|1|0.01|1|""ampl*(2*(cycle*x-floor(cycle*x))-1)"15
Staircase"Cycle|0|1000|0.1|1|Steps|2|256|1|8|Ampl|0|1|0.01|1|""ampl*(2*floor(steps*(cycle*x-floor(cycle*x)))/(steps-1)-1)"16
Noise"Ampl|0|1|0.01|0.5|""ampl*rnd()"17
Noisy sine"Cycle|0|1000|0.1|2|Mix|0|1|0.01|0.2|""(1-mix)*sin(2*pi*cycle*x)+mix*rnd()"18
Lorentzian pulse"Center|0|1|0.001|0.5|Width|0.001|1|0.001|0.05|Ampl|-1|1|0.01|1|""ampl/(1+((x-center)/width)^2)"19
Harmonics at full scale"Cycle|0|1000|0.1|2|H2|-0.25|0.25|0.01|0|H3|-0.25|0.25|0.01|0.2|H4|-0.25|0.25|0.01|0|H5|-0.25|0.25|0.01|0.1|""(sin(2*pi*cycle*x)+h2*sin(4*pi*cycle*x)+h3*sin(6*pi*cycle*x)+h4*sin(8*pi*cycle*x)+h5*sin(10*pi*cycle*x))/Ypk"20
Sine burst"Cycle|0|2000|1|50|Bursts|0|100|0.1|4|Duty|1|99|1|25|""sin(2*pi*cycle*x)*(rect(2*pi*bursts*x,duty/100)+1)/2"21
Raised cosine pulses"Cycle|0|1000|0.1|3|Ampl|0|1|0.01|1|""ampl*sin(pi*cycle*x)^2"22
DC level"Level|-1|1|0.001|0.5|""level+0*x"23
